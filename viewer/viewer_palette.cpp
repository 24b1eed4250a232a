#include "viewer/viewer_palette.h"

namespace vextil::viewer {

const std::array<ViewerPaletteRow, 16> ViewerPalette = {{
    {"0", "00", 0xFFFFFF},
    {"1", "01", 0x000001},
    {"2", "02", 0x800000},
    {"3", "03", 0x64BE50},
    {"4", "04", 0x0000FF},
    {"5", "05", 0x3C3C96},
    {"6", "06", 0xA000A0},
    {"7", "07", 0x0082FF},
    {"8", "08", 0x19FAFF},
    {"9", "09", 0x00FF00},
    {"10", "", 0xC8BE50},
    {"11", "", 0xFFFA00},
    {"12", "", 0xFF0000},
    {"13", "", 0xF050FF},
    {"14", "", 0x646464},
    {"15", "", 0xC8C8C8},
}};

std::int32_t paletteColourValue(std::string_view writtenForm) {
    // Every written form of one or two digits up to 15 ("0" to "15", "00" to "09") has a row,
    // and its row is its number.
    std::int32_t value = 0;
    for (char c : writtenForm)
        value = value * 10 + (c - '0');
    if (value >= 0 && value < static_cast<std::int32_t>(ViewerPalette.size()))
        return ViewerPalette[static_cast<std::size_t>(value)].colourValue;
    return value;
}

} // namespace vextil::viewer
