#pragma once

#include <optional>
#include <string>

// The cell of the art font read with fontconfig and FreeType alone, the way Qt's font engine
// on the offscreen platform measures it: for a command that must not load Qt's drawing.
namespace vextil::plainimport {

// The art font as the editor sets it (ui::artFont()), whose cell gives the art its height.
inline constexpr const char* kArtFamily = "DejaVu Sans Mono";
inline constexpr double kArtPointSize = 9;

struct CellPixels {
    int width = 0;
    int height = 0;
    friend bool operator==(const CellPixels&, const CellPixels&) = default;
};

// The cell (the advance of 'M', the rounded ascent plus the rounded descent, each at least 1) of
// `family` at `pointSize` on a 96-dpi screen. Nothing where Qt could measure another font or
// otherwise: no font of exactly that family in the regular upright style, more than one, a
// bitmap or Type 1 font, one without an 'M', or hinting that moves the advance (full or medium
// hinting).
std::optional<CellPixels> cellOf(const std::string& family, double pointSize);

} // namespace vextil::plainimport
