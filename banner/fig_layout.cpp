/*
 * Sends a text to the layout of the program its font belongs to; both layouts take the same
 * arguments and are declared here, not in fig_layout.h.
 */
#include "banner/fig_layout.h"

#include <algorithm>
#include <cstring>

namespace vextil::banner {

std::vector<std::u32string> figletLayout(const FigFont& font, std::u32string_view text, int width);
std::vector<std::u32string> toiletLayout(const FigFont& font, std::u32string_view text, int width);

std::vector<std::u32string> layoutText(const FigFont& font, std::u32string_view text, int width) {
    return font.rules == Rules::Figlet ? figletLayout(font, text, width)
                                       : toiletLayout(font, text, width);
}

} // namespace vextil::banner
