/*
 * Looks up IRC colours in two parallel tables, one of RGB values and one of xterm-256 indexes, and
 * computes the RGB of an xterm index. The tables are independent: colour 16 is 470000 in the
 * first, but its index 52 comes out of xtermRgb as 5F0000. Each lookup checks its range first, so
 * a bad number yields a fixed value instead of a read outside an array.
 */
#include "irc/palette.h"

#include <array>

namespace vextil::irc {

namespace {

constexpr std::array<std::uint32_t, kColourCount> kRgb = {
    0xFFFFFF, 0x000000, 0x00007F, 0x009300, 0xFF0000, 0x7F0000, 0x9C009C, 0xFC7F00, 0xFFFF00,
    0x00FC00, 0x009393, 0x00FFFF, 0x0000FC, 0xFF00FF, 0x7F7F7F, 0xD2D2D2,
    // 16-27
    0x470000, 0x472100, 0x474700, 0x324700, 0x004700, 0x00472C, 0x004747, 0x002747, 0x000047,
    0x2E0047, 0x470047, 0x47002A,
    // 28-39
    0x740000, 0x743A00, 0x747400, 0x517400, 0x007400, 0x007449, 0x007474, 0x004074, 0x000074,
    0x4B0074, 0x740074, 0x740045,
    // 40-51
    0xB50000, 0xB56300, 0xB5B500, 0x7DB500, 0x00B500, 0x00B571, 0x00B5B5, 0x0063B5, 0x0000B5,
    0x7500B5, 0xB500B5, 0xB5006B,
    // 52-63
    0xFF0000, 0xFF8C00, 0xFFFF00, 0xB2FF00, 0x00FF00, 0x00FFA0, 0x00FFFF, 0x008CFF, 0x0000FF,
    0xA500FF, 0xFF00FF, 0xFF0098,
    // 64-75
    0xFF5959, 0xFFB459, 0xFFFF71, 0xCFFF60, 0x6FFF6F, 0x65FFC9, 0x6DFFFF, 0x59B4FF, 0x5959FF,
    0xC459FF, 0xFF66FF, 0xFF59BC,
    // 76-87
    0xFF9C9C, 0xFFD39C, 0xFFFF9C, 0xE2FF9C, 0x9CFF9C, 0x9CFFDB, 0x9CFFFF, 0x9CD3FF, 0x9C9CFF,
    0xDC9CFF, 0xFF9CFF, 0xFF94D3,
    // 88-98
    0x000000, 0x131313, 0x282828, 0x363636, 0x4D4D4D, 0x656565, 0x818181, 0x9F9F9F, 0xBCBCBC,
    0xE2E2E2, 0xFFFFFF};

// How terminal clients map the numbers onto the xterm-256 palette.
constexpr std::array<std::uint8_t, kColourCount> kXterm = {
    15,  0,   4,   2,   9,   1,   5,   3,   11,  10,  6,   14,  12,  13,  8,   7,   52,
    94,  100, 58,  22,  29,  23,  24,  17,  54,  53,  89,  88,  130, 142, 64,  28,  35,
    30,  25,  18,  91,  90,  125, 124, 166, 184, 106, 34,  49,  37,  33,  19,  129, 127,
    161, 196, 208, 226, 154, 46,  86,  51,  75,  21,  171, 201, 198, 203, 215, 227, 191,
    83,  122, 87,  111, 63,  177, 207, 205, 217, 223, 229, 193, 157, 158, 159, 153, 147,
    183, 219, 212, 16,  233, 235, 237, 239, 241, 244, 247, 250, 254, 231};
// Too few initialisers would still compile, with zeros filling the end of the array, so checking
// the last entry catches a lost one.
static_assert(kXterm[kColourCount - 1] == 231, "the xterm table lists all 99 colours");
static_assert(kRgb[kColourCount - 1] == 0xFFFFFF && kRgb[88] == 0x000000);

constexpr std::array<std::uint32_t, 16> kXtermSystem = {
    0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
    0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

} // namespace

// 0 is also the black of colour 1, so the result alone cannot tell 99 or a bad number from black.
std::uint32_t rgbOf(int n) {
    return n >= 0 && n < kColourCount ? kRgb[static_cast<std::size_t>(n)] : 0;
}

int xtermIndexOf(int n) {
    return n >= 0 && n < kColourCount ? kXterm[static_cast<std::size_t>(n)] : -1;
}

std::uint32_t xtermRgb(int index) {
    if (index < 0 || index > 255)
        return 0;
    if (index < 16)
        return kXtermSystem[static_cast<std::size_t>(index)];
    if (index >= 232) {
        // The greys run from 232 (8, so 080808) to 255 (8 + 230 = 238, so EEEEEE).
        const std::uint32_t g = 8 + 10 * static_cast<std::uint32_t>(index - 232);
        return g << 16 | g << 8 | g;
    }
    // The rest is red * 36 + green * 6 + blue, each 0 to 5. Index 110 leaves 94, so steps 2, 3 and
    // 4, which are 135, 175 and 215: 87AFD7.
    const int cube = index - 16;
    auto level = [](int v) -> std::uint32_t { return v == 0 ? 0 : 55 + 40 * v; };
    return level(cube / 36) << 16 | level(cube / 6 % 6) << 8 | level(cube % 6);
}

} // namespace vextil::irc
