#pragma once

#include "viewer/viewer_state.h"

#include <string_view>

namespace vextil::viewer {

inline constexpr const char* kPainterMessage =
    "Redundant data, or unrecognizable color format!  This file may not display correctly!";

// Paints one coloured segment of view line lineNo (1 to 40) into the grid row lineNo - 1, from
// column CellCol on. afterCode holds the up to five characters that follow the colour code at
// codePos (1-based) in the line; nextCodePos is the position of the next colour code on the
// line, or 0. Colours missing from the code are taken from CellFore and CellBack; what the
// segment paints becomes the new carried colours. A segment that passes the grid's last column
// or holds a bad "%c"/"%z" sample variable keeps what was painted and shows a message, unless
// one was shown already since the view began (ViewerState::painterWarned).
void PaintShapes(ViewerState& state, ViewerHost& host, std::string_view afterCode, int codePos,
                 int nextCodePos, int lineNo);

} // namespace vextil::viewer
