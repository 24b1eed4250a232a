#pragma once

#include "banner/fig_font.h"

#include <string>
#include <vector>

// Setting a text in a font, character by character, by the rules the font's header asks for:
// full width, fitting (kerning), smushing by the six rules or universal smushing; a line break
// of the text starts a new row of characters below.
namespace vextil::banner {

// The rows of characters, hard blanks shown as spaces. `width` is the output width of the
// programs' -w (figlet pads a right-to-left font's rows to it, toilet never goes past it); 0
// means none. Rows are as long as the programs print them, spaces at the end included.
std::vector<std::u32string> layoutText(const FigFont& font, std::u32string_view text,
                                       int width = 0);

} // namespace vextil::banner
