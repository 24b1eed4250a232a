#pragma once

namespace vextil::ui {

// From now on, in every line edit, text edit and spin box of the program, a key pressed with
// Alt, Ctrl or Meta types nothing (its commands, such as Ctrl+A or Ctrl+Z, still work). Calling
// it again changes nothing.
void guardChordTyping();

} // namespace vextil::ui
