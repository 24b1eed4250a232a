#pragma once

#include <cstdint>

// The numbered IRC colours as clients draw them: 0-15 the classic sixteen, 16-98 the extended
// table, 99 the client's own default (not in the table).
namespace vextil::irc {

inline constexpr int kColourCount = 99; // numbers 0..98 have an RGB; 99 means "default"

// 0xRRGGBB of colour n (0..98). Out of range: 0.
std::uint32_t rgbOf(int n);

// The xterm-256 index that terminal clients (irssi) draw colour n (0..98) with. Out of range: -1.
int xtermIndexOf(int n);

// The RGB of an xterm-256 index (0..255) in the standard xterm palette, for reading a terminal
// client's screen back. Out of range: 0.
std::uint32_t xtermRgb(int index);

} // namespace vextil::irc
