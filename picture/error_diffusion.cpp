#include "picture/error_diffusion.h"

#include <algorithm>

namespace vextil::picture {

namespace {

constexpr float kFar = 1e6f;

struct Weight {
    int dx, dy, w;
};
constexpr Weight kFloydSteinberg[] = {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};

Linear clamped(const Linear& c) {
    return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f)};
}

Linear plus(const Linear& c, const Linear& d, float part = 1) {
    return {c.r + d.r * part, c.g + d.g * part, c.b + d.b * part};
}

Linear minus(const Linear& c, const Linear& d) {
    return {c.r - d.r, c.g - d.g, c.b - d.b};
}

} // namespace

bool ErrorDiffusion::open(int x, int y, int cx, int cy) const {
    if (x < 0 || x >= grid_.width || y >= grid_.height || grid_.at(x, y).alpha < 0.5f)
        return false;
    const int row = y / down_;
    return row > cy || (row == cy && x / across_ > cx);
}

// Each sub-cell's Floyd-Steinberg neighbours that are still to be shown: the later sub-cells
// of its own cell and the sub-cells of later cells. The shares of neighbours already shown go
// to these, so that no error is lost (a quadrant cell's top-left has no neighbour outside its
// own cell that is still to come).
void ErrorDiffusion::findShares(int cx, int cy, const CellTarget& t) {
    for (int i = 0; i < t.count; ++i) {
        Shares& s = shares_[static_cast<std::size_t>(i)];
        s.count = 0;
        if (!t.opaque[static_cast<std::size_t>(i)])
            continue;
        const int x = cx * across_ + i % across_;
        const int y = cy * down_ + i / across_;
        int total = 0;
        for (const Weight& k : kFloydSteinberg) {
            const int lx = i % across_ + k.dx;
            const int ly = i / across_ + k.dy;
            Share share{-1, x + k.dx, y + k.dy, static_cast<float>(k.w)};
            if (lx >= 0 && lx < across_ && ly < down_) {
                share.to = ly * across_ + lx;
                if (share.to <= i || !t.opaque[static_cast<std::size_t>(share.to)])
                    continue;
            } else if (!open(share.x, share.y, cx, cy)) {
                continue;
            }
            s.list[static_cast<std::size_t>(s.count++)] = share;
            total += k.w;
        }
        for (int k = 0; k < s.count; ++k)
            s.list[static_cast<std::size_t>(k)].part /= static_cast<float>(total);
    }
}

// Each sub-cell the colour nearest to it with the errors of the sub-cells before it in the
// cell, with no limit of two colours; the first sub-cell shows `first` where that is given. The
// cost is the sum of their CIEDE2000.
ErrorDiffusion::Trial ErrorDiffusion::freeChoice(const CellTarget& t,
                                                 std::array<int, kMaxSubCells>& shown, int first) {
    Trial out;
    std::array<Linear, kMaxSubCells> carry{};
    for (int i = 0; i < t.count; ++i) {
        const auto si = static_cast<std::size_t>(i);
        shown[si] = kDefaultColour;
        if (!t.opaque[si])
            continue;
        const Linear want = clamped(plus(t.colour[si], carry[si]));
        shown[si] = i == 0 && first != kFree ? first : palette_.nearest(want);
        out.cost += ciede2000(cielab(want), palette_.lab(shown[si]));
        out.error[si] = minus(plus(t.colour[si], carry[si]), palette_.linear(shown[si]));
        for (int k = 0; k < shares_[si].count; ++k) {
            const Share& s = shares_[si].list[static_cast<std::size_t>(k)];
            if (s.to >= 0)
                carry[static_cast<std::size_t>(s.to)] =
                    plus(carry[static_cast<std::size_t>(s.to)], out.error[si], s.part);
        }
    }
    return out;
}

// Two sub-cells (or one), each of a colour of its own: the first tries its four nearest
// colours, the second taking the nearest with the first's
// error; the least CIEDE2000 in all is kept. Looking one sub-cell ahead lets a cell mix two
// colours where the nearest alone would leave an error no later sub-cell can take up.
CellChoice ErrorDiffusion::bestFirst(const CellTarget& t, Trial& best) {
    std::array<int, kMaxSubCells> shown{};
    best = freeChoice(t, shown);
    CellChoice choice{shown[0], shown[t.count - 1], 1u};
    if (!t.opaque[0])
        return choice;
    const Linear top = clamped(t.colour[0]);
    const Lab topLab = cielab(top);
    const std::array<int, 4> near = palette_.nearestFour(top);
    for (std::size_t k = 1; k < near.size(); ++k) { // the nearest is the one tried above
        // The top alone costs that much: no need to look further.
        if (ciede2000(topLab, palette_.lab(near[k])) >= best.cost)
            continue;
        const Trial tried = freeChoice(t, shown, near[k]);
        if (tried.cost < best.cost) {
            best = tried;
            choice = {shown[0], shown[t.count - 1], 1u};
        }
    }
    return choice;
}

// The cell shown in colours a and b: each sub-cell in turn takes the nearer of the two to its
// colour with the errors of the sub-cells before it; the cost is the sum of their CIEDE2000.
ErrorDiffusion::Trial ErrorDiffusion::trial(const CellTarget& t, int a, int b) {
    Trial out;
    std::array<Linear, kMaxSubCells> carry{};
    for (int i = 0; i < t.count; ++i) {
        const auto si = static_cast<std::size_t>(i);
        if (!t.opaque[si]) {
            if (a == kDefaultColour)
                out.maskA |= 1u << i;
            else if (b != kDefaultColour)
                out.cost += kFar;
            continue;
        }
        const Linear want = plus(t.colour[si], carry[si]);
        const Lab lab = cielab(clamped(want));
        const float da = a == kDefaultColour ? kFar : ciede2000(lab, palette_.lab(a));
        const float db = b == kDefaultColour ? kFar : ciede2000(lab, palette_.lab(b));
        const int shown = da <= db ? a : b;
        if (da <= db)
            out.maskA |= 1u << i;
        out.cost += std::min(da, db);
        if (shown == kDefaultColour)
            continue;
        out.error[si] = minus(want, palette_.linear(shown));
        for (int k = 0; k < shares_[si].count; ++k) {
            const Share& s = shares_[si].list[static_cast<std::size_t>(k)];
            if (s.to >= 0)
                carry[static_cast<std::size_t>(s.to)] =
                    plus(carry[static_cast<std::size_t>(s.to)], out.error[si], s.part);
        }
    }
    return out;
}

// The best two colours for a cell of more than two sub-cells, tried among each sub-cell's four
// nearest and the colours the cell would take with no limit of two.
CellChoice ErrorDiffusion::bestPair(const CellTarget& t, Trial& best) {
    std::array<int, kMaxSubCells> free{};
    freeChoice(t, free);
    std::array<int, 5 * kMaxSubCells> candidates{};
    int n = 0;
    auto add = [&](int c) {
        if (std::find(candidates.begin(), candidates.begin() + n, c) == candidates.begin() + n)
            candidates[static_cast<std::size_t>(n++)] = c;
    };
    for (int i = 0; i < t.count; ++i) {
        const auto si = static_cast<std::size_t>(i);
        add(free[si]);
        if (t.opaque[si])
            for (int near : palette_.nearestFour(clamped(t.colour[si])))
                add(near);
    }
    CellChoice choice;
    best.cost = 2 * kFar * kMaxSubCells;
    for (int ja = 0; ja < n; ++ja)
        for (int jb = ja; jb < n; ++jb) {
            const int a = candidates[static_cast<std::size_t>(ja)];
            const int b = candidates[static_cast<std::size_t>(jb)];
            const Trial tried = trial(t, a, b);
            if (tried.cost < best.cost) {
                best = tried;
                choice = {a, b, tried.maskA};
            }
        }
    return choice;
}

void ErrorDiffusion::passOn(const Trial& trial) {
    for (std::size_t i = 0; i < shares_.size(); ++i)
        for (int k = 0; k < shares_[i].count; ++k) {
            const Share& s = shares_[i].list[static_cast<std::size_t>(k)];
            if (s.to >= 0)
                continue;
            Linear& c = grid_.at(s.x, s.y).colour;
            // Bounded, so that a run of colours the palette cannot reach does not pile up.
            const Linear sum = plus(c, trial.error[i], s.part);
            c = {std::clamp(sum.r, -0.5f, 1.5f), std::clamp(sum.g, -0.5f, 1.5f),
                 std::clamp(sum.b, -0.5f, 1.5f)};
        }
}

CellChoice ErrorDiffusion::choose(int cx, int cy, const CellTarget& t) {
    findShares(cx, cy, t);
    CellChoice choice;
    Trial kept;
    if (t.count <= 2) {
        choice = bestFirst(t, kept);
    } else {
        choice = bestPair(t, kept);
    }
    passOn(kept);
    const unsigned all = (1u << t.count) - 1;
    if (choice.maskA == 0 || choice.a == choice.b) // one colour: call it a
        choice = {choice.maskA == 0 ? choice.b : choice.a, choice.maskA == 0 ? choice.b : choice.a,
                  all};
    return choice;
}

} // namespace vextil::picture
