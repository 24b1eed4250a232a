/*
 * Reads a document from a path or standard input and presents its lines as cells. readInput
 * collects the bytes, detects their format and gives both back as one InputDocument; on failure it
 * names the cause through complain and gives nothing. ArtLines keeps views into that document's
 * bytes, so the document must outlive it with its bytes unchanged.
 */
#include "cli/document_input.h"

#include "cli/output.h"
#include "document/capacity.h"
#include "files/document_file.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace vextil::cli {

namespace {

// Open refuses every file alike; here the cause is told, read off the file before it is read.
QString whyUnreadable(const QString& path) {
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is gone lands here too and is told apart by
    // isSymLink().
    if (!info.exists())
        return info.isSymLink() ? QStringLiteral("is a link to nothing")
                                : QStringLiteral("no such file");
    if (info.isDir())
        return QStringLiteral("is a folder, not a file");
    if (!info.isFile())
        return QStringLiteral("is not a regular file (a device or a pipe)");
    if (!info.isReadable())
        return QStringLiteral("may not be read");
    if (info.size() > document::capacity::kFileBytes)
        return QStringLiteral("is larger than the editor holds (8 MB, 8,388,608 bytes)");
    return QStringLiteral("could not be read");
}

// Standard input up to one byte past the largest file that opens.
std::optional<std::string> readStdin() {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, stdin);
        bytes.append(buffer, got);
        // Stops once the limit is passed, so an endless input ends too; readInput then asks
        // admitsFile about the size.
        if (static_cast<std::int64_t>(bytes.size()) > document::capacity::kFileBytes)
            break;
        // A short read means the end or an error, and only ferror tells which.
        if (got < sizeof buffer) {
            if (std::ferror(stdin))
                return std::nullopt;
            break;
        }
    }
    return bytes;
}

} // namespace

std::optional<InputDocument> readInput(const QString& path) {
    std::optional<std::string> bytes;
    if (path == QLatin1String("-")) {
        bytes = readStdin();
        if (!bytes) {
            complain(path, QStringLiteral("could not be read"));
            return std::nullopt;
        }
        if (!document::capacity::admitsFile(*bytes)) {
            complain(path,
                     QStringLiteral("is larger than the editor holds (8 MB, 8,388,608 bytes)"));
            return std::nullopt;
        }
    } else {
        bytes = files::readDocument(path);
        if (!bytes) {
            complain(path, whyUnreadable(path));
            return std::nullopt;
        }
    }
    InputDocument doc;
    doc.path = path;
    // The format is detected before the bytes are moved out of the optional.
    doc.format = text::detectFormat(*bytes);
    doc.bytes = std::move(*bytes);
    return doc;
}

ArtLines::ArtLines(const InputDocument& document)
    : lines_(document.lines())
    , decoding_(document.format.encoding == text::Encoding::Utf8 ? irc::Decoding::Utf8
                                                                 : irc::Decoding::Auto) {
    // The empty line after a final line break is not shown, nor exported.
    const int count = int(lines_.size());
    // back() needs a line to exist, so an empty list passes 0 for the last line's size.
    lines_.resize(std::size_t(cells::shownLineCount(count, count > 0 ? lines_.back().size() : 0)));
}

cells::ShownLine ArtLines::line(std::size_t index) const {
    return cells::showLine(lines_[index], decoding_);
}

} // namespace vextil::cli
