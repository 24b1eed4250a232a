#pragma once

#include <QString>

#include <string_view>

namespace vextil {

// Writes the bytes to a temporary file beside the target and renames it over the target only
// once every byte is on disk, so that a full disk, a crash or a failed write leaves the earlier
// file whole. False on any failure; the message, if asked for, says why.
bool writeFileAtomically(const QString& path, std::string_view bytes, QString* error = nullptr);

} // namespace vextil
