#pragma once

#include "ansi/sauce.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// ANSI art as the scene's viewers draw it: a grid of CP437 glyphs, each in a foreground and a
// background colour, read from the bytes of an .ans, .asc, .nfo or .diz file.
namespace vextil::ansi {

// A colour as the art gives it: one of the sixteen (0-15), or a colour of its own (38;5 past
// the sixteen, 38;2).
struct SceneColour {
    int index = -1; // 0-15, or -1 for `rgb` alone
    std::uint32_t rgb = 0;
    static SceneColour of(int index);
    static SceneColour direct(std::uint32_t rgb) { return {-1, rgb & 0xFFFFFFu}; }
    friend bool operator==(const SceneColour&, const SceneColour&) = default;
};

struct SceneCell {
    std::uint8_t glyph = ' ';
    SceneColour fg = SceneColour::of(7);
    SceneColour bg = SceneColour::of(0);
    friend bool operator==(const SceneCell&, const SceneCell&) = default;
};

using SceneRow = std::vector<SceneCell>;

struct SceneArt {
    // Each row up to its last cell written; cells between written ones are blank (a space in
    // grey on black, as a viewer draws a place nothing was written to). No empty rows at the end.
    std::vector<SceneRow> rows;
    int width = 80; // the columns the art wraps at
    std::optional<Sauce> sauce;
};

// The widest art taken, and the most lines.
inline constexpr int kMaxWidth = 1024;
inline constexpr int kMaxRows = 65535;

struct SceneRead {
    SceneArt art;
    QString error; // why nothing could be read; empty when the art was read
    bool ok() const { return error.isEmpty(); }
};

// Reads the whole file (art, then any SAUCE record). The width is the record's, or 80 when it
// gives none. Escape sequences: SGR 0 1 5 7 22-27 30-37 39 40-47 49 90-97 100-107, 38;5, 48;5,
// 38;2, 48;2; cursor moves A B C D H f s u; erase J and K. Others are skipped. A file that ends
// inside a sequence, or whose record gives an impossible width, is refused with the reason.
SceneRead readScene(std::string_view file);

} // namespace vextil::ansi
