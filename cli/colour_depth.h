#pragma once

#include <QByteArray>

#include <cstdint>

namespace vextil::cli {

enum class ColourDepth { Rgb, Xterm256, Basic16 };

// The terminal text with every 24-bit colour (38;2 and 48;2) changed to the nearest of the
// xterm 256-colour palette (38;5 and 48;5) or of the 16 basic colours (30-37, 90-97 and
// 40-47, 100-107), for terminals without 24-bit colour. Everything else stays as it is.
QByteArray withColourDepth(const QByteArray& ansi, ColourDepth depth);

// The index of the palette colour nearest to 0xRRGGBB.
int nearestXterm256(std::uint32_t rgb);
int nearestBasic16(std::uint32_t rgb);

} // namespace vextil::cli
