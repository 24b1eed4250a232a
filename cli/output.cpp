/*
 * Carries messages and results out of the program. Messages go to the sink that messageSink()
 * gives, or to standard error when it gives none; results go to standard output or through the
 * careful file writer. The write functions report failure by returning false, and writeOutput also
 * tells why through complain.
 */
#include "cli/output.h"

#include "cli/file_pool.h"
#include "files/careful_write.h"

#include <QFileInfo>

#include <cstdio>

namespace vextil::cli {

QString shownName(const QString& path) {
    return path == QLatin1String("-") ? QStringLiteral("(standard input)") : path;
}

void complain(const QString& what) {
    const std::string text = ("vextil32: " + what + QLatin1Char('\n')).toStdString();
    if (std::string* sink = messageSink()) {
        *sink += text;
        return;
    }
    // Flushing first keeps earlier output ahead of the message when both streams end in the same
    // terminal.
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void complain(const QString& file, const QString& what) {
    complain(shownName(file) + QStringLiteral(": ") + what);
}

bool writeStdout(std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
}

bool flushStdout() {
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

bool writeOutput(const QString& path, std::string_view bytes) {
    if (path == QLatin1String("-")) {
        // The flush belongs to the check: fwrite can accept bytes into its buffer that later fail
        // to arrive.
        if (writeStdout(bytes) && flushStdout())
            return true;
        complain(QStringLiteral("standard output could not be written"));
        return false;
    }
    const QFileInfo target(path);
    if (target.isDir()) {
        complain(path, QStringLiteral("is a folder, not a file to write"));
        return false;
    }
    // A path that does not exist yet passes this check and the one above, so new files can be
    // made.
    if (target.exists() && !target.isFile()) {
        complain(path, QStringLiteral("is not a regular file (a device or a pipe), not written"));
        return false;
    }
    QString why;
    if (!files::writeFileCarefully(path, bytes, &why)) {
        complain(path, QStringLiteral("could not be written: %1").arg(why));
        return false;
    }
    return true;
}

} // namespace vextil::cli
