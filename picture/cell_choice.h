#pragma once

#include "picture/colour_space.h"

#include <array>

// One cell of the art as the converter decides it: what the picture asks of its sub-cells and
// the two colours it shows them with.
namespace vextil::picture {

constexpr int kDefaultColour = -1; // the client's default background
constexpr int kMaxSubCells = 4;

// What one cell shows: colour `a` over the sub-cells in `maskA` (bit i: sub-cell i, row by
// row), colour `b` over the others; colours are indices into the palette or kDefaultColour.
struct CellChoice {
    int a = kDefaultColour;
    int b = kDefaultColour;
    unsigned maskA = 0;
};

// The colours the picture asks of a cell's sub-cells (row by row), and which the picture
// covers (alpha at least a half).
struct CellTarget {
    int count = 1;
    std::array<Linear, kMaxSubCells> colour{};
    std::array<bool, kMaxSubCells> opaque{};
};

} // namespace vextil::picture
