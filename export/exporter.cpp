/*
 * Runs an export in a fixed order: the lines are measured if the writer asks for it, then begin(),
 * every line, and finish(), which hands back the bytes. Both public entry points share that path
 * and differ in where the bytes go, to the caller or to a file. The cancel flag is looked at
 * before each line and again after finish(), and the target is not written until the bytes are
 * complete.
 */
#include "export/exporter.h"

#include "files/careful_write.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <string_view>

namespace vextil::exporting {

namespace {

// Progress is told about a hundred times over an export, not for every line.
std::size_t progressStep(std::size_t total) {
    // At least 1, because line numbers are divided by it: 50 lines give a step of 1, 1050 lines a
    // step of 10.
    return std::max<std::size_t>(1, total / 100);
}

QString failure(const QString& path, const QString& why, bool existed) {
    const QString shown = QDir::toNativeSeparators(path);
    // Both texts go in with one arg() call, so a "%2" inside the path is not taken for a
    // placeholder.
    QString text = QStringLiteral("Could not export to %1: %2.").arg(shown, why);
    text += existed ? QStringLiteral(" The file that was there is unchanged.")
                    : QStringLiteral(" No file was written.");
    return text;
}

} // namespace

void Exporter::report(std::size_t done) const {
    if (progress_)
        progress_(done, lines_.lineCount());
}

bool Exporter::measure(std::size_t& columns) {
    columns = 0;
    for (std::size_t i = 0; i < lines_.lineCount(); ++i) {
        if (cancelled_)
            return false;
        columns = std::max(columns, lines_.line(i).row.size());
    }
    return true;
}

bool Exporter::writeLines() {
    const std::size_t total = lines_.lineCount();
    const std::size_t step = progressStep(total);
    for (std::size_t i = 0; i < total; ++i) {
        if (cancelled_)
            return false;
        writer_.add(lines_.line(i));
        // The last line is left out: the full count is reported by the callers, once the bytes are
        // made or written.
        if ((i + 1) % step == 0 && i + 1 < total)
            report(i + 1);
    }
    // Catches a cancel that came while the last line was being added.
    return !cancelled_;
}

ExportResult::Status Exporter::produce(QByteArray& bytes, QString& why) {
    using Status = ExportResult::Status;
    report(0);
    std::size_t columns = 0;
    // Measuring reads every line once before begin(), so for such a writer the source is read
    // twice.
    if (writer_.needsColumns() && !measure(columns))
        return Status::Cancelled;
    if (!writer_.begin(lines_.lineCount(), columns, &why))
        return Status::Failed;
    if (!writeLines())
        return Status::Cancelled;
    if (!writer_.finish(bytes, &why))
        return Status::Failed;
    return cancelled_ ? Status::Cancelled : Status::Written;
}

ExportResult Exporter::exportBytes(QByteArray& bytes) {
    bytes.clear();
    QString why;
    const ExportResult::Status status = produce(bytes, why);
    if (status != ExportResult::Status::Written) {
        // finish() may already have filled them when the cancel was noticed.
        bytes.clear();
        return {status, status == ExportResult::Status::Failed ? why : QString()};
    }
    report(lines_.lineCount());
    return {};
}

ExportResult Exporter::exportTo(const QString& path) {
    using Status = ExportResult::Status;
    const QFileInfo target(path);
    // A dangling link counts as a file there: writing creates the file it points to.
    const bool existed = target.exists() || target.isSymLink();
    const auto cancelledResult = [&] {
        return ExportResult{Status::Cancelled,
                            existed ? QStringLiteral("Export cancelled. The file that was there "
                                                     "is unchanged.")
                                    : QStringLiteral("Export cancelled. No file was written.")};
    };
    // The new file is renamed over the old one, which would turn a folder, a device or a pipe
    // into a plain file.
    if (path.isEmpty() || (target.exists() && !target.isFile()))
        return {Status::Failed, failure(path, QStringLiteral("it is not a file"), false)};

    QByteArray bytes;
    QString why;
    switch (produce(bytes, why)) {
    case Status::Cancelled:
        return cancelledResult();
    case Status::Failed:
        return {Status::Failed, failure(path, why, existed)};
    case Status::Written:
        break;
    }
    // A cancel from here on has no effect. The view borrows the bytes, which live until the
    // function returns.
    if (!files::writeFileCarefully(path, std::string_view(bytes.constData(), bytes.size()), &why))
        return {Status::Failed, failure(path, why, existed)};
    report(lines_.lineCount());
    return {};
}

} // namespace vextil::exporting
