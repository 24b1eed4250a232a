#pragma once

#include <QString>

#include <optional>

namespace vextil::editor {

class EditorBuffer;

// Converts a Windows-1252 document to UTF-8 as one undo step, as File > Encoding > Convert to
// UTF-8 does: nothing when it converted (or already was UTF-8), else what stopped it for the
// user (a byte with no character, or a document that would pass its capacity).
std::optional<QString> convertToUtf8(EditorBuffer& buffer);

} // namespace vextil::editor
