#pragma once

namespace vextil {

namespace editor {
class EditorBuffer;
}

namespace art {

// Rewrites every ambiguous colour code of the document so that it reads as its digits were
// meant, as one undo step; lines without one keep their bytes. Returns the lines changed.
int writeTwoDigitColourNumbers(editor::EditorBuffer& buffer);

} // namespace art
} // namespace vextil
