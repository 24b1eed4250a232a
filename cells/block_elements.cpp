#include "cells/block_elements.h"

namespace vextil::cells {

namespace {

BlockShape parts(std::initializer_list<QRectF> rects) {
    BlockShape s;
    for (const QRectF& r : rects)
        s.storage[static_cast<std::size_t>(s.count++)] = r;
    return s;
}

BlockShape shade(qreal amount) {
    BlockShape s;
    s.shade = amount;
    return s;
}

// The quadrants U+2596-U+259F, as bits: 1 upper left, 2 upper right, 4 lower left, 8 lower
// right.
constexpr std::array<int, 10> kQuadrants = {4,         8,         1, 1 | 4 | 8, 1 | 8,
                                            1 | 2 | 4, 1 | 2 | 8, 2, 2 | 4,     2 | 4 | 8};

BlockShape quadrants(int bits) {
    BlockShape s;
    // Halves where two quadrants share a side, so no seam runs through them.
    auto add = [&s](QRectF r) { s.storage[static_cast<std::size_t>(s.count++)] = r; };
    if ((bits & 3) == 3) {
        add({0, 0, 1, 0.5});
        bits &= ~3;
    }
    if ((bits & 12) == 12) {
        add({0, 0.5, 1, 0.5});
        bits &= ~12;
    }
    if (bits & 1)
        add({0, 0, 0.5, 0.5});
    if (bits & 2)
        add({0.5, 0, 0.5, 0.5});
    if (bits & 4)
        add({0, 0.5, 0.5, 0.5});
    if (bits & 8)
        add({0.5, 0.5, 0.5, 0.5});
    return s;
}

} // namespace

std::optional<BlockShape> blockElement(char32_t ch) {
    if (ch < 0x2580 || ch > 0x259F)
        return std::nullopt;
    const int n = static_cast<int>(ch - 0x2580);
    if (n == 0)
        return parts({{0, 0, 1, 0.5}});
    if (n <= 8) // lower one eighth .. full block
        return parts({{0, 1 - n / 8.0, 1, n / 8.0}});
    if (n <= 0xF) // left seven eighths .. left one eighth
        return parts({{0, 0, (16 - n) / 8.0, 1}});
    switch (n) {
    case 0x10:
        return parts({{0.5, 0, 0.5, 1}});
    case 0x11:
        return shade(0.25);
    case 0x12:
        return shade(0.5);
    case 0x13:
        return shade(0.75);
    case 0x14:
        return parts({{0, 0, 1, 1 / 8.0}});
    case 0x15:
        return parts({{7 / 8.0, 0, 1 / 8.0, 1}});
    default:
        return quadrants(kQuadrants[static_cast<std::size_t>(n - 0x16)]);
    }
}

} // namespace vextil::cells
