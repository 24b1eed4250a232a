#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace vextil::files {

// The first bytes of a file, and whether they are all of it.
struct FileHead {
    std::string bytes;
    bool whole = true;
};

// Reads what the program finds by itself (its recovery copies, recent list, preferences and
// settings) and the documents it is asked to open, safely whatever stands at the path: it is
// opened without waiting (a pipe with no writer would block the start for good) and read only
// when the opened descriptor is a regular file, so that a link to a pipe or a device is
// refused; never more than limit + 1 bytes are read, also from a file that grows meanwhile.
// Nothing when the path is missing, is no regular file, cannot be read or there is no memory.
// At most `limit` bytes from the start; `whole` is false when the file holds more.
std::optional<FileHead> readRegularFileHead(const QString& path, std::int64_t limit);
// The whole file; nothing as well when it holds more than `limit` bytes.
std::optional<std::string> readRegularFile(const QString& path, std::int64_t limit);

} // namespace vextil::files
