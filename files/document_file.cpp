#include "files/document_file.h"

#include "document/capacity.h"
#include "files/regular_file_read.h"

#include <array>
#include <new>

namespace vextil::files {

namespace {

std::optional<std::string> readAdmitted(const QString& path) {
    // Never more than one byte past the largest file that opens: enough to refuse it.
    std::optional<std::string> bytes = readRegularFile(path, document::capacity::kFileBytes);
    if (!bytes || !document::capacity::admitsFile(*bytes))
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<std::string> readDocument(const QString& path) {
    try {
        return readAdmitted(path);
    } catch (const std::bad_alloc&) {
        // Refused like any file the editor cannot take.
        return std::nullopt;
    }
}

WriteOutcome writeDocument(const QString& path, std::string_view text,
                           const ChunkObserver& observer, std::string_view finalBreak) {
    // Written as two parts, so that the largest document is never copied for its line break.
    const std::array<std::string_view, 2> parts = {text, finalBreak};
    return writeFileCarefully(path, parts, observer);
}

bool saveDocumentBytes(const QString& path, std::string_view text, QString* error,
                       std::string_view finalBreak) {
    const WriteOutcome out = writeDocument(path, text, {}, finalBreak);
    if (!out.ok && error)
        *error = out.error;
    return out.ok;
}

} // namespace vextil::files
