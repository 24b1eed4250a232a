#pragma once

#include "picture/colour_space.h"

#include <cstdint>
#include <functional>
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

} // namespace vextil::picture
