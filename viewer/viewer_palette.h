#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vextil::viewer {

// The viewer's own colours for the numbers written after a colour code. They differ from the
// editor's box colours. Number 1 is the colour value 1 rather than 0, which reads as black.
struct ViewerPaletteRow {
    std::string_view shortForm; // "0" ... "15"
    std::string_view longForm;  // "00" ... "09"; empty from 10 on
    std::int32_t colourValue;   // red + 256 * green + 65536 * blue
};

extern const std::array<ViewerPaletteRow, 16> ViewerPalette;

// The colour value for a written colour number of one or two digits: its palette row, or, for
// two digits without a row (16 to 99), the number itself.
std::int32_t paletteColourValue(std::string_view writtenForm);

} // namespace vextil::viewer
