/*
 * Splits a cell into the two colours stacked in it and rebuilds a cell from such a pair, so
 * painting a half means split, replace one, rebuild.
 */
#include "paint/half_blocks.h"

namespace vextil::paint {

HalfPixels halvesOf(const irc::Cell& cell) {
    const irc::Colour fg = cell.reverse ? cell.bg : cell.fg;
    const irc::Colour bg = cell.reverse ? cell.fg : cell.bg;
    switch (cell.ch) {
    case kUpperHalf:
        return {fg, bg};
    case kLowerHalf:
        return {bg, fg};
    case kFullBlock:
        return {fg, fg};
    default:
        return {bg, bg};
    }
}

irc::Cell cellOf(HalfPixels halves) {
    irc::Cell c;
    if (halves.upper == halves.lower) {
        c.bg = halves.upper;
        return c;
    }
    c.ch = kUpperHalf;
    c.fg = halves.upper;
    c.bg = halves.lower;
    return c;
}

irc::Cell paintHalf(const irc::Cell& before, bool lower, const irc::Colour& colour) {
    // Only the colours survive: a letter on white with its lower half painted red becomes a white
    // upper half block over red.
    HalfPixels h = halvesOf(before);
    (lower ? h.lower : h.upper) = colour;
    return cellOf(h);
}

} // namespace vextil::paint
