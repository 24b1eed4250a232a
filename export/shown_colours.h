#pragma once

#include "irc/cell.h"

#include <cstdint>
#include <optional>

// The colours a cell shows once the client's defaults are known, for the exports that write
// colours out as numbers (the page). The art window's renderer reads cells the same way.
namespace vextil::exporting {

// 0xRRGGBB of the client's default foreground and background.
struct DefaultColours {
    std::uint32_t foreground = 0x000000;
    std::uint32_t background = 0xFFFFFF;
    friend bool operator==(const DefaultColours&, const DefaultColours&) = default;
};

// How much of the default background covers a line shown dimmed (an IRC command, not art),
// as the art window fades it.
inline constexpr double kDimmedCover = 0.6;

// `from` moved towards `to` by `amount` (0-1), each channel rounded as the art window does.
std::uint32_t mixColours(std::uint32_t from, std::uint32_t to, double amount);

// The colour's 0xRRGGBB, or nothing for the default (numbers past 98 included).
std::optional<std::uint32_t> rgbOf(const irc::Colour& colour);

struct ShownColours {
    std::uint32_t foreground = 0;
    std::uint32_t background = 0;
    friend bool operator==(const ShownColours&, const ShownColours&) = default;
};

// Defaults filled in, then reverse exchanging the two, then a dimmed line faded towards the
// default background.
ShownColours shownColours(const irc::Cell& cell, DefaultColours defaults, bool dimmed = false);

} // namespace vextil::exporting
