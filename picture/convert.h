#pragma once

#include "irc/cell.h"
#include "picture/palette_match.h"
#include "picture/sub_pixels.h"

#include <functional>
#include <vector>

// Turning a picture, averaged over the sub-cells of a grid of cells, into rows of IRC cells.
//
// Written here rather than with libchafa: chafa matches against the terminal's xterm palettes
// only (no palette of our own, so not IRC's sixteen or 99) and knows nothing of a byte budget.
namespace vextil::picture {

enum class CellKind {
    Whole,      // one colour a cell: coloured spaces (any document)
    HalfBlocks, // two colours a cell, upper and lower: spaces and U+2580 U+2584 U+2588
    Quadrants,  // two colours over four quadrants: the block elements U+2580-U+259F
};

enum class Dither { None, Ordered, ErrorDiffusion };

// Each from -100 to 100; 0 leaves the picture as it is.
struct Adjustments {
    int brightness = 0;
    int contrast = 0;
    int saturation = 0;
    friend bool operator==(const Adjustments&, const Adjustments&) = default;
};

struct ConvertOptions {
    CellKind cells = CellKind::HalfBlocks;
    PaletteChoice palette = PaletteChoice::Classic16;
    Dither dither = Dither::ErrorDiffusion;
    Adjustments adjust;
    friend bool operator==(const ConvertOptions&, const ConvertOptions&) = default;
};

// Sub-cells of one cell across and down.
struct SubCells {
    int across = 1;
    int down = 1;
};
SubCells subCellsOf(CellKind kind);

// Brightness and contrast on the sRGB values, saturation around the luminance in linear light;
// rows [from, to) of the grid.
void adjust(SubPixelGrid& grid, const Adjustments& adjustments, int from, int to);

// The rows of cells for a grid `subCellsOf(cells)` times the cell count in each direction.
// A sub-cell the picture covers less than half shows the client's default background. Each
// cell shows two colours at most; which colour is the foreground is chosen so that as few
// colour codes as possible are needed against the cell before. Trailing cells of the default
// background are left out, but every row keeps one cell.
std::vector<irc::Row> convert(SubPixelGrid grid, const ConvertOptions& options);

// The same for a grid whose rows come in while it runs: awaitRows(n) returns once its first n
// rows hold their final averages (they are then adjusted and dithered here). A row of cells
// starts once its own rows and those of the row below are in; rowDone is told of each row of
// cells once it is final, on the thread that made it, while others are still being made.
std::vector<irc::Row> convert(SubPixelGrid& grid, const ConvertOptions& options,
                              const std::function<void(int rows)>& awaitRows,
                              const std::function<void(int cy, const irc::Row& row)>& rowDone);

} // namespace vextil::picture
