#pragma once

#include "picture/colour_space.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vextil::picture {

// A picture's pixels as the converter reads them: rows of 0xAARRGGBB (not premultiplied).
struct PixelRows {
    int width = 0;
    int height = 0;
    std::function<const std::uint32_t*(int y)> row;
};

// One sub-cell of the art (a cell, a half or a quadrant of one): the picture's average over it
// in linear light, and how much of it the picture covers (its average alpha, 0..1).
struct SubPixel {
    Linear colour;
    float alpha = 0;
};

struct SubPixelGrid {
    int width = 0;
    int height = 0;
    std::vector<SubPixel> pixels; // row by row

    SubPixel& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const SubPixel& at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
};

// The picture averaged over a width x height grid laid over it (each grid pixel the exact area
// of the picture under it, weighted by alpha, in linear light). Reads each row once.
SubPixelGrid averageOver(const PixelRows& picture, int width, int height);

// The same in two halves, for rows that come one at a time before the grid's height is known:
// each picture row summed across into `width` columns as it comes, then all of them down into
// the grid's rows. The same sums in the same order as averageOver, so the same grid.
class RowSums {
public:
    RowSums(int pictureWidth, int pictureHeight, int width);
    RowSums(RowSums&&) noexcept;
    ~RowSums();
    // Picture row y (0xAARRGGBB), the rows in order from one thread.
    void add(int y, const std::uint32_t* row);
    SubPixelGrid down(int height) const;
    // The rows down into `grid` (of `width` columns) as they are added, waiting for them;
    // rowsDone(n) is called each time the grid's first n rows have their final averages.
    void downInto(SubPixelGrid& grid, const std::function<void(int rows)>& rowsDone) const;

private:
    struct Data;
    std::unique_ptr<Data> d_;
};

} // namespace vextil::picture
