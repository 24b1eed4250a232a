#pragma once

#include <QString>

namespace vextil::files {

// The program's own state folder, for what it keeps between runs that is neither settings nor
// documents (the copies a save makes of the file it overwrites in place):
// $XDG_STATE_HOME/vextil32, or ~/.local/state/vextil32 when XDG_STATE_HOME is unset, empty or
// relative. Not created here.
QString stateFolderPath();

} // namespace vextil::files
