/*
 * Rows of pixels become art along one path: they are averaged into a grid with one pixel for each
 * sub-cell, the grid is converted to rows of cells, and those are written out as lines. importRows
 * does the averaging here, while importSums starts from rows already summed across; both take
 * their height from cellRowsOf and meet in artOf. averagedDown and workingSize serve a caller that
 * shrinks a large picture first.
 */
#include "picture/import_rows.h"

#include "picture/art_text.h"

#include <algorithm>

namespace vextil::picture {

namespace {

std::uint32_t byteOf(float linear) {
    return static_cast<std::uint32_t>(srgbFromLinear(linear) * 255.0f + 0.5f);
}

} // namespace

std::string tooLargeText(const std::string& name, int width, int height) {
    return name + " is " + std::to_string(width) + " \u00d7 " + std::to_string(height) +
           " pixels, too large to import (at most " + std::to_string(kMaxPixels / (1024 * 1024)) +
           " megapixels).";
}

int cellRowsOf(int pictureWidth, int pictureHeight, const ImportChoices& choices) {
    if (!choices.keepAspect)
        return std::max(1, choices.height);
    return cellRowsFor(pictureWidth, pictureHeight, choices.width, choices.cellSize.width(),
                       choices.cellSize.height());
}

namespace {

ImportedArt artOf(SubPixelGrid grid, bool opaque, const ImportChoices& choices) {
    // RGB32 leaves the top byte undefined in principle; such a picture has no transparency.
    if (opaque)
        for (SubPixel& p : grid.pixels)
            p.alpha = 1;
    ImportedArt art;
    art.rows = convert(std::move(grid), choices.convert);
    art.lines = writeArt(art.rows, targetFor(choices.convert.cells));
    return art;
}

} // namespace

ImportedArt importRows(const PixelRows& rows, bool opaque, const ImportChoices& choices) {
    const SubCells sub = subCellsOf(choices.convert.cells);
    const int width = std::max(1, choices.width);
    return artOf(averageOver(rows, width * sub.across,
                             cellRowsOf(rows.width, rows.height, choices) * sub.down),
                 opaque, choices);
}

ImportedArt importSums(const RowSums& sums, int pictureWidth, int pictureHeight, bool opaque,
                       const ImportChoices& choices) {
    // The grid's width is already fixed by `sums`, so the choices' width counts here only towards
    // the height; it must be the width the sums were made for, or the art comes out of proportion.
    const SubCells sub = subCellsOf(choices.convert.cells);
    return artOf(sums.down(cellRowsOf(pictureWidth, pictureHeight, choices) * sub.down), opaque,
                 choices);
}

std::vector<std::uint32_t> averagedDown(const PixelRows& rows, int width, int height) {
    const SubPixelGrid grid = averageOver(rows, width, height);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const SubPixel& p = grid.pixels[i];
        // Alpha is scaled as it is, since the sRGB curve applies to colour only; 0.5 becomes 128
        // (127.5 + 0.5, truncated).
        const auto alpha = static_cast<std::uint32_t>(p.alpha * 255.0f + 0.5f);
        out[i] = (alpha << 24) | (byteOf(p.colour.r) << 16) | (byteOf(p.colour.g) << 8) |
                 byteOf(p.colour.b);
    }
    return out;
}

QSize workingSize(int width, int height, int maxSide) {
    if (width <= maxSide && height <= maxSide)
        return {width, height};
    // The longer side sets the scale: 8192 × 3 with maxSide 2048 gives 0.25, so the width is 2048,
    // and the height of 0.75 truncates to 0 and is raised to 1.
    const double scale = static_cast<double>(maxSide) / std::max(width, height);
    return {std::max(1, static_cast<int>(width * scale)),
            std::max(1, static_cast<int>(height * scale))};
}

} // namespace vextil::picture
