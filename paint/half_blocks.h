#pragma once

#include "irc/cell.h"

// Painting in half cells: a cell of block art shows two pixels, its upper and its lower half,
// drawn as an upper half block with the upper colour as foreground over the lower colour as
// background. A cell with other text counts as its background twice.
namespace vextil::paint {

inline constexpr char32_t kUpperHalf = U'\u2580';
inline constexpr char32_t kLowerHalf = U'\u2584';
inline constexpr char32_t kFullBlock = U'\u2588';

struct HalfPixels {
    irc::Colour upper;
    irc::Colour lower;
    friend bool operator==(const HalfPixels&, const HalfPixels&) = default;
};

// The colours the cell shows in its halves (a reversed cell's colours exchanged).
HalfPixels halvesOf(const irc::Cell& cell);
// A cell that shows these halves: a space on the colour when both are alike, else an upper
// half block.
irc::Cell cellOf(HalfPixels halves);
// The cell with one half painted in the colour.
irc::Cell paintHalf(const irc::Cell& before, bool lower, const irc::Colour& colour);

} // namespace vextil::paint
