#pragma once

#include "document/capacity.h"
#include "files/careful_write.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vextil::files {

// The most bytes a document reaches by editing, and the size up to which every file opens.
inline constexpr std::int64_t kEditorCapacity = document::capacity::kDocumentBytes;

// Every byte of the file, the final CR LF included. Nothing when the path is missing, is not a
// regular file (a folder, a device, a pipe), cannot be read, is more than the editor takes
// (document::capacity::admitsFile), or there is no memory for it; a file that grows while it is
// read is never read past document::capacity::kFileBytes + 1 bytes.
std::optional<std::string> readDocument(const QString& path);

// Writes the text followed by one line break (CR LF unless told otherwise) through
// writeFileCarefully: a failed or interrupted save leaves the earlier text whole, a link is
// followed, and a target that is no regular file (a folder, a device, a pipe) is refused.
WriteOutcome writeDocument(const QString& path, std::string_view text,
                           const ChunkObserver& observer = {},
                           std::string_view finalBreak = "\r\n");
// The same; false on any failure, with the reason if asked for.
bool saveDocumentBytes(const QString& path, std::string_view text, QString* error = nullptr,
                       std::string_view finalBreak = "\r\n");

} // namespace vextil::files
