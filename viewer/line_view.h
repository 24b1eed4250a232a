#pragma once

#include "text/document_format.h"
#include "viewer/viewer_state.h"

#include <string_view>

namespace vextil::viewer {

inline constexpr const char* kEmptyViewMessage = "Vextil-Edit Window is empty!";
inline constexpr const char* kViewLimitMessage =
    "This Vextil32 version has a 100X40 char/line maximum!";

// Cuts text at the line break (CR LF unless the format says LF) into slots 1, 2, ... of lines. An
// empty first line is kept as " " and an empty inner line as "/say", so that neither ends the view
// early; the last piece is kept as it is. Returns false when a piece would need slot 41, or when a
// line break starts at position 32,767 or later (1-based, in characters), which line positions of
// 16 bits cannot reach.
bool splitViewLines(std::string_view text, ViewLineSlots& lines, text::DocumentFormat format = {});

// The "IRC View" command: splits text into ViewLines and paints every colour segment of every
// line, with the grid hidden meanwhile, one cell per character of the text's encoding. An empty
// text shows a message and changes nothing; a text over the limits shows a message and leaves
// the grid hidden. The painter's message is shown at most once in a view.
void IrcView(ViewerState& state, ViewerHost& host, std::string_view text,
             text::DocumentFormat format = {});

// The "Refresh" command: carried colours 0, the grid emptied, then IrcView.
void RefreshView(ViewerState& state, ViewerHost& host, std::string_view text,
                 text::DocumentFormat format = {});

} // namespace vextil::viewer
