/*
 * Works out the two plain RGB numbers a cell is shown with. Palette numbers and direct colours are
 * resolved first, gaps are filled from the defaults, and reverse and dimming are then applied to
 * the result.
 */
#include "export/shown_colours.h"

#include "irc/palette.h"

#include <cmath>

namespace vextil::exporting {

std::uint32_t mixColours(std::uint32_t from, std::uint32_t to, double amount) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const auto a = static_cast<double>((from >> shift) & 0xFFu);
        const auto b = static_cast<double>((to >> shift) & 0xFFu);
        // Per channel: from 0x00 to 0xFF by 0.6 gives 153, so black dimmed on white becomes
        // 0x999999.
        out |= static_cast<std::uint32_t>(std::lround(a + (b - a) * amount)) << shift;
    }
    return out;
}

std::optional<std::uint32_t> rgbOf(const irc::Colour& colour) {
    switch (colour.kind) {
    case irc::Colour::Kind::Index:
        if (colour.value < static_cast<std::uint32_t>(irc::kColourCount))
            return irc::rgbOf(static_cast<int>(colour.value));
        return std::nullopt;
    case irc::Colour::Kind::Rgb:
        return colour.value & 0xFFFFFFu;
    case irc::Colour::Kind::Default:
        return std::nullopt;
    }
    return std::nullopt;
}

ShownColours shownColours(const irc::Cell& cell, DefaultColours defaults, bool dimmed) {
    ShownColours c{rgbOf(cell.fg).value_or(defaults.foreground),
                   rgbOf(cell.bg).value_or(defaults.background)};
    if (cell.reverse)
        std::swap(c.foreground, c.background);
    // Fading comes after the exchange, so a reversed cell's background, once its foreground
    // colour, fades too.
    if (dimmed) {
        c.foreground = mixColours(c.foreground, defaults.background, kDimmedCover);
        c.background = mixColours(c.background, defaults.background, kDimmedCover);
    }
    return c;
}

} // namespace vextil::exporting
