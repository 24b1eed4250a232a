#include "picture/convert.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vextil::picture {

namespace {

constexpr int kDefault = -1; // the client's default background
constexpr float kFar = 1e6f;
constexpr int kMaxSub = 4;

// Bit i set: sub-cell i (row by row) shows the foreground.
constexpr std::array<char32_t, 4> kHalfShapes = {U' ', U'\u2580', U'\u2584', U'\u2588'};
constexpr std::array<char32_t, 16> kQuadrantShapes = {
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588'};

// What one cell shows: colour `a` over the sub-cells in `maskA`, colour `b` over the others.
struct Choice {
    int a = kDefault;
    int b = kDefault;
    unsigned maskA = 0;
};

struct CellTarget {
    int count = 1;
    std::array<Linear, kMaxSub> colour{};
    std::array<bool, kMaxSub> opaque{};
};

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

Linear clamped(const Linear& c) {
    return {clamp01(c.r), clamp01(c.g), clamp01(c.b)};
}

// The two colours (and which sub-cells take which) that show the cell's targets best: the
// candidates are each sub-cell's two nearest colours, every pair of them tried.
Choice chooseColours(PaletteMatcher& palette, const CellTarget& t) {
    std::array<int, 2 * kMaxSub + 1> candidates{};
    int n = 0;
    auto add = [&](int c) {
        if (std::find(candidates.begin(), candidates.begin() + n, c) == candidates.begin() + n)
            candidates[static_cast<std::size_t>(n++)] = c;
    };
    std::array<Lab, kMaxSub> lab{};
    for (int i = 0; i < t.count; ++i) {
        if (!t.opaque[static_cast<std::size_t>(i)]) {
            add(kDefault);
            continue;
        }
        const Linear c = clamped(t.colour[static_cast<std::size_t>(i)]);
        lab[static_cast<std::size_t>(i)] = cielab(c);
        for (int near : palette.nearestTwo(c))
            add(near);
    }
    // Distance of each sub-cell to each candidate.
    std::array<std::array<float, 2 * kMaxSub + 1>, kMaxSub> d{};
    for (int i = 0; i < t.count; ++i)
        for (int j = 0; j < n; ++j) {
            const int c = candidates[static_cast<std::size_t>(j)];
            const bool opaque = t.opaque[static_cast<std::size_t>(i)];
            float& dist = d[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            if (c == kDefault)
                dist = opaque ? kFar : 0;
            else
                dist = opaque ? ciede2000(lab[static_cast<std::size_t>(i)], palette.lab(c)) : kFar;
        }
    Choice best;
    float bestCost = 2 * kFar * kMaxSub;
    for (int ja = 0; ja < n; ++ja)
        for (int jb = ja; jb < n; ++jb) {
            float cost = 0;
            unsigned mask = 0;
            for (int i = 0; i < t.count; ++i) {
                const float da = d[static_cast<std::size_t>(i)][static_cast<std::size_t>(ja)];
                const float db = d[static_cast<std::size_t>(i)][static_cast<std::size_t>(jb)];
                cost += std::min(da, db);
                if (da <= db)
                    mask |= 1u << i;
            }
            if (cost < bestCost) {
                bestCost = cost;
                best = {candidates[static_cast<std::size_t>(ja)],
                        candidates[static_cast<std::size_t>(jb)], mask};
            }
        }
    const unsigned all = (1u << t.count) - 1;
    if (best.maskA == 0 || best.a == best.b) // one colour: call it a
        best = {best.maskA == 0 ? best.b : best.a, best.maskA == 0 ? best.b : best.a, all};
    return best;
}

irc::Colour colourOf(const PaletteMatcher& palette, int c) {
    return c == kDefault ? irc::Colour::none() : irc::Colour::index(palette.number(c));
}

char32_t shapeOf(CellKind kind, unsigned fgMask) {
    switch (kind) {
    case CellKind::Whole:
        return U' ';
    case CellKind::HalfBlocks:
        return kHalfShapes[fgMask & 3u];
    case CellKind::Quadrants:
        break;
    }
    return kQuadrantShapes[fgMask & 15u];
}

// The cell for a choice, its foreground and background picked to need the fewest colour codes
// after the cell before (`prev`): a code costs about three bytes, a block character three bytes
// against a space's one. Ties keep colour a (the first sub-cell's) as the foreground.
irc::Cell placeChoice(const PaletteMatcher& palette, CellKind kind, int count, const Choice& c,
                      const irc::Cell& prev) {
    const unsigned all = (1u << count) - 1;
    const irc::Colour a = colourOf(palette, c.a);
    const irc::Colour b = colourOf(palette, c.b);
    struct Option {
        irc::Colour fg, bg;
        unsigned fgMask;
    };
    std::array<Option, 2> options;
    int optionCount = 0;
    if (c.maskA == all) {
        options[static_cast<std::size_t>(optionCount++)] = {prev.fg, a, 0};
        if (c.a != kDefault && kind != CellKind::Whole)
            options[static_cast<std::size_t>(optionCount++)] = {a, prev.bg, all};
    } else {
        // The default colour can only be a background.
        if (c.a != kDefault)
            options[static_cast<std::size_t>(optionCount++)] = {a, b, c.maskA};
        if (c.b != kDefault)
            options[static_cast<std::size_t>(optionCount++)] = {b, a, all & ~c.maskA};
    }
    int bestCost = 1 << 20;
    irc::Cell cell;
    for (int i = 0; i < optionCount; ++i) {
        const Option& o = options[static_cast<std::size_t>(i)];
        const char32_t ch = shapeOf(kind, o.fgMask);
        const int cost = (ch == U' ' ? 1 : 3) + (ch != U' ' && !(o.fg == prev.fg) ? 3 : 0) +
                         (o.fgMask != all && !(o.bg == prev.bg) ? 3 : 0);
        if (cost < bestCost) {
            bestCost = cost;
            cell.ch = ch;
            cell.fg = o.fg;
            cell.bg = o.bg;
        }
    }
    return cell;
}

constexpr std::array<std::array<int, 4>, 4> kBayer = {
    {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}}};

// Ordered dithering for any palette: each sub-cell takes one of its two nearest colours, the
// second where the Bayer threshold lies below how far the colour is along the way to it (in
// linear light). A colour of the palette itself stays as it is.
void orderedDither(SubPixelGrid& grid, PaletteMatcher& palette) {
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x) {
            SubPixel& p = grid.at(x, y);
            if (p.alpha < 0.5f)
                continue;
            const Linear c = clamped(p.colour);
            const auto [near, second] = palette.nearestTwo(c);
            const Linear& l1 = palette.linear(near);
            const Linear& l2 = palette.linear(second);
            const Linear d{l2.r - l1.r, l2.g - l1.g, l2.b - l1.b};
            const float length = d.r * d.r + d.g * d.g + d.b * d.b;
            const float along =
                length > 0 ? ((c.r - l1.r) * d.r + (c.g - l1.g) * d.g + (c.b - l1.b) * d.b) / length
                           : 0.0f;
            const float threshold =
                (static_cast<float>(
                     kBayer[static_cast<std::size_t>(y & 3)][static_cast<std::size_t>(x & 3)]) +
                 0.5f) /
                16.0f;
            p.colour = along > threshold ? l2 : l1;
        }
}

class Converter {
public:
    Converter(SubPixelGrid& grid, const ConvertOptions& options)
        : grid_(grid)
        , options_(options)
        , palette_(options.palette)
        , sub_(subCellsOf(options.cells)) {}

    std::vector<irc::Row> run();

private:
    CellTarget targetOf(int cx, int cy) const;
    void diffuse(int cx, int cy, const Choice& choice, const CellTarget& target);
    bool decided(int x, int y, int cx, int cy) const {
        const int ry = y / sub_.down;
        return ry < cy || (ry == cy && x / sub_.across <= cx);
    }

    SubPixelGrid& grid_;
    const ConvertOptions& options_;
    PaletteMatcher palette_;
    SubCells sub_;
};

CellTarget Converter::targetOf(int cx, int cy) const {
    CellTarget t;
    t.count = sub_.across * sub_.down;
    for (int i = 0; i < t.count; ++i) {
        const SubPixel& p =
            grid_.at(cx * sub_.across + i % sub_.across, cy * sub_.down + i / sub_.across);
        t.colour[static_cast<std::size_t>(i)] = p.colour;
        t.opaque[static_cast<std::size_t>(i)] = p.alpha >= 0.5f;
    }
    return t;
}

// Floyd-Steinberg over the sub-cells in linear light (where the eye averages them), each
// error shared among the neighbours whose cell is still to be chosen.
void Converter::diffuse(int cx, int cy, const Choice& choice, const CellTarget& target) {
    constexpr std::array<std::array<int, 3>, 4> kNeighbours = {
        {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}};
    for (int i = 0; i < target.count; ++i) {
        if (!target.opaque[static_cast<std::size_t>(i)])
            continue;
        const int x = cx * sub_.across + i % sub_.across;
        const int y = cy * sub_.down + i / sub_.across;
        const int shown = (choice.maskA >> i) & 1u ? choice.a : choice.b;
        if (shown == kDefault)
            continue;
        const Linear& want = target.colour[static_cast<std::size_t>(i)];
        const Linear& got = palette_.linear(shown);
        const Linear error{want.r - got.r, want.g - got.g, want.b - got.b};
        int total = 0;
        for (const auto& [dx, dy, w] : kNeighbours) {
            const int nx = x + dx;
            const int ny = y + dy;
            if (nx >= 0 && ny < grid_.height && nx < grid_.width && !decided(nx, ny, cx, cy) &&
                grid_.at(nx, ny).alpha >= 0.5f)
                total += w;
        }
        for (const auto& [dx, dy, w] : kNeighbours) {
            const int nx = x + dx;
            const int ny = y + dy;
            if (total == 0 || nx < 0 || ny >= grid_.height || nx >= grid_.width ||
                decided(nx, ny, cx, cy) || grid_.at(nx, ny).alpha < 0.5f)
                continue;
            const float share = static_cast<float>(w) / static_cast<float>(total);
            Linear& c = grid_.at(nx, ny).colour;
            // Bounded, so that a run of colours the palette cannot reach does not pile up.
            c = {std::clamp(c.r + error.r * share, -0.5f, 1.5f),
                 std::clamp(c.g + error.g * share, -0.5f, 1.5f),
                 std::clamp(c.b + error.b * share, -0.5f, 1.5f)};
        }
    }
}

std::vector<irc::Row> Converter::run() {
    if (options_.dither == Dither::Ordered)
        orderedDither(grid_, palette_);
    const int cols = grid_.width / sub_.across;
    const int rows = grid_.height / sub_.down;
    std::vector<irc::Row> out(static_cast<std::size_t>(rows));
    for (int cy = 0; cy < rows; ++cy) {
        irc::Row& row = out[static_cast<std::size_t>(cy)];
        row.reserve(static_cast<std::size_t>(cols));
        irc::Cell prev;
        for (int cx = 0; cx < cols; ++cx) {
            const CellTarget target = targetOf(cx, cy);
            const Choice choice = chooseColours(palette_, target);
            prev = placeChoice(palette_, options_.cells, target.count, choice, prev);
            row.push_back(prev);
            if (options_.dither == Dither::ErrorDiffusion)
                diffuse(cx, cy, choice, target);
        }
        while (row.size() > 1 && row.back().ch == U' ' && row.back().bg.isDefault())
            row.pop_back();
    }
    return out;
}

} // namespace

SubCells subCellsOf(CellKind kind) {
    switch (kind) {
    case CellKind::Whole:
        return {1, 1};
    case CellKind::HalfBlocks:
        return {1, 2};
    case CellKind::Quadrants:
        break;
    }
    return {2, 2};
}

void adjust(SubPixelGrid& grid, const Adjustments& a) {
    if (a == Adjustments{})
        return;
    const float lift = static_cast<float>(a.brightness) / 200.0f;
    const float gain = std::pow(2.0f, static_cast<float>(a.contrast) / 50.0f);
    const float sat = 1.0f + static_cast<float>(a.saturation) / 100.0f;
    auto tone = [&](float v) {
        return linearFromSrgb(clamp01((srgbFromLinear(v) - 0.5f) * gain + 0.5f + lift));
    };
    for (SubPixel& p : grid.pixels) {
        Linear c = {tone(p.colour.r), tone(p.colour.g), tone(p.colour.b)};
        const float y = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
        p.colour = clamped({y + (c.r - y) * sat, y + (c.g - y) * sat, y + (c.b - y) * sat});
    }
}

std::vector<irc::Row> convert(SubPixelGrid grid, const ConvertOptions& options) {
    adjust(grid, options.adjust);
    return Converter(grid, options).run();
}

} // namespace vextil::picture
