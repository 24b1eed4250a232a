#pragma once

#include "cells/shown_line.h"
#include "irc/palette.h"

#include <QImage>
#include <QRgb>

#include <optional>
#include <string>
#include <vector>

// The art the export tests draw, and what its cells must show.
namespace vextil::testing {

inline constexpr const char* kBlock = "\xE2\x96\x88"; // U+2588, a full block, in UTF-8

// A colour code with two-digit numbers (0-99).
inline std::string colourCode(int fg, int bg) {
    auto two = [](int n) { return std::string{char('0' + n / 10), char('0' + n % 10)}; };
    return "\x03" + two(fg) + "," + two(bg);
}

// The 32 block elements U+2580-U+259F in UTF-8.
inline std::string blockElements() {
    std::string s;
    for (int k = 0; k < 32; ++k)
        s += std::string("\xE2\x96") + char(0x80 + k);
    return s;
}

// Every colour 0-98 as a foreground (a full block) and as a background (a space), reverse of
// numbered, default and half-set colours, bold and italic blocks, hex colours, trailing coloured
// spaces, a dimmed command line, a "/say " line, an empty line and every block element.
inline std::vector<std::string> colourArt() {
    std::vector<std::string> lines;
    for (int first = 0; first < irc::kColourCount; first += 10) {
        std::string line;
        // 37 n + 11 runs through every number mod 99, so each colour is a background once.
        for (int n = first; n < std::min(first + 10, irc::kColourCount); ++n)
            line += colourCode(n, (37 * n + 11) % 99) + kBlock + " ";
        lines.push_back(line);
    }
    lines.push_back("\x16" + colourCode(4, 2) + kBlock + " " + colourCode(52, 88) + kBlock +
                    " \x03" + kBlock + " \x03" + "07" + kBlock + " \x16" + kBlock + " ");
    lines.push_back(std::string(kBlock) + " \x02" + kBlock + " \x1D" + kBlock + " \x02" + kBlock +
                    "\x0F " + colourCode(99, 99) + kBlock + " \x1F  \x1F");
    lines.push_back("\x04"
                    "FF8000,0080FF" +
                    std::string(kBlock) +
                    " \x04"
                    "12AB34" +
                    kBlock + " \x04 " + kBlock);
    lines.push_back("trailing" + colourCode(1, 4) + "      ");
    lines.push_back(colourCode(0, 2) + "          ");
    lines.push_back("/mode " + colourCode(4, 3) + kBlock + "  " + colourCode(8, 12) + kBlock);
    lines.push_back("/say " + colourCode(9, 6) + kBlock + "  " + kBlock);
    lines.push_back("");
    lines.push_back(colourCode(13, 10) + " " + kBlock);
    lines.push_back(colourCode(4, 2) + blockElements());
    lines.push_back("\x16" + colourCode(11, 5) + blockElements() + "\x16" + colourCode(8, 99) +
                    blockElements());
    lines.push_back("/mode " + colourCode(0, 6) + blockElements());
    return lines;
}

inline std::vector<cells::ShownLine> shownLines(const std::vector<std::string>& lines) {
    std::vector<cells::ShownLine> shown;
    for (const std::string& l : lines)
        shown.push_back(cells::showLine(l));
    return shown;
}

// The default colours as clients show them: black on white, or light grey on black.
struct Defaults {
    QRgb foreground;
    QRgb background;
};
inline Defaults lightDefaults() {
    return {0x000000, 0xFFFFFF};
}
inline Defaults darkDefaults() {
    return {0xD2D2D2, 0x000000};
}

inline QRgb colourRgb(const irc::Colour& c, QRgb fallback) {
    if (c.kind == irc::Colour::Kind::Index && c.value < 99)
        return irc::rgbOf(static_cast<int>(c.value));
    if (c.kind == irc::Colour::Kind::Rgb)
        return c.value;
    return fallback;
}

inline QRgb fade(QRgb c, QRgb towards) {
    auto mix = [](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * 0.6)); };
    return qRgb(mix(qRed(c), qRed(towards)), mix(qGreen(c), qGreen(towards)),
                mix(qBlue(c), qBlue(towards))) &
           0xFFFFFF;
}

// The colour the middle of a cell shows, where the engine's reading says what it is: the
// foreground on a full block, the background on a space. Nothing for other characters, whose
// middle may fall on a glyph's edge.
inline std::optional<QRgb> middleColour(const irc::Cell& cell, bool dimmed, Defaults d) {
    if (cell.ch != U'\u2588' && cell.ch != U' ')
        return std::nullopt;
    QRgb fg = colourRgb(cell.fg, d.foreground);
    QRgb bg = colourRgb(cell.bg, d.background);
    if (cell.reverse)
        std::swap(fg, bg);
    QRgb shown = cell.ch == U' ' ? bg : fg;
    return dimmed ? fade(shown, d.background) : shown;
}

// Largest difference of one channel.
inline int colourDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

inline QString hexOf(QRgb c) {
    return QStringLiteral("%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

} // namespace vextil::testing
