#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vextil {

// The largest document file the editor takes, in bytes. Opening a larger one is refused whole.
inline constexpr std::int64_t kEditorCapacity = std::int64_t{8} * 1024 * 1024;

// Every byte of the file, the final CR LF included. Nothing when the path is missing, is not a
// regular file (a folder, a device, a pipe), cannot be read, or holds more than kEditorCapacity
// bytes; a file that grows past the capacity while it is read is refused too, and never read
// beyond it.
std::optional<std::string> readDocument(const QString& path);

// Writes the text followed by one line break (CR LF unless told otherwise), replacing the file only
// once everything is written, so that a failed save leaves an earlier file as it was. A link is
// followed. False on any failure, and for a target that exists but is no regular file (a folder, a
// device, a pipe).
bool saveDocumentBytes(const QString& path, std::string_view text, QString* error = nullptr,
                       std::string_view finalBreak = "\r\n");

} // namespace vextil
