#include "picture/convert.h"

#include "picture/error_diffusion.h"
#include "picture/threads.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

namespace vextil::picture {

namespace {

constexpr float kFar = 1e6f;

// Bit i set: sub-cell i (row by row) shows the foreground.
constexpr std::array<char32_t, 4> kHalfShapes = {U' ', U'\u2580', U'\u2584', U'\u2588'};
constexpr std::array<char32_t, 16> kQuadrantShapes = {
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588'};

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

Linear clamped(const Linear& c) {
    return {clamp01(c.r), clamp01(c.g), clamp01(c.b)};
}

// The two colours (and which sub-cells take which) that show the cell's targets best: the
// candidates are each sub-cell's two nearest colours, every pair of them tried.
CellChoice chooseColours(PaletteMatcher& palette, const CellTarget& t) {
    std::array<int, 2 * kMaxSubCells + 1> candidates{};
    int n = 0;
    auto add = [&](int c) {
        if (std::find(candidates.begin(), candidates.begin() + n, c) == candidates.begin() + n)
            candidates[static_cast<std::size_t>(n++)] = c;
    };
    std::array<Lab, kMaxSubCells> lab{};
    for (int i = 0; i < t.count; ++i) {
        if (!t.opaque[static_cast<std::size_t>(i)]) {
            add(kDefaultColour);
            continue;
        }
        const Linear c = clamped(t.colour[static_cast<std::size_t>(i)]);
        lab[static_cast<std::size_t>(i)] = cielab(c);
        for (int near : palette.nearestTwo(c))
            add(near);
    }
    // Distance of each sub-cell to each candidate.
    std::array<std::array<float, 2 * kMaxSubCells + 1>, kMaxSubCells> d{};
    for (int i = 0; i < t.count; ++i)
        for (int j = 0; j < n; ++j) {
            const int c = candidates[static_cast<std::size_t>(j)];
            const bool opaque = t.opaque[static_cast<std::size_t>(i)];
            float& dist = d[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            if (c == kDefaultColour)
                dist = opaque ? kFar : 0;
            else
                dist = opaque ? ciede2000(lab[static_cast<std::size_t>(i)], palette.lab(c)) : kFar;
        }
    CellChoice best;
    float bestCost = 2 * kFar * kMaxSubCells;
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
    return c == kDefaultColour ? irc::Colour::none() : irc::Colour::index(palette.number(c));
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
irc::Cell placeChoice(const PaletteMatcher& palette, CellKind kind, int count, const CellChoice& c,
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
        if (c.a != kDefaultColour && kind != CellKind::Whole)
            options[static_cast<std::size_t>(optionCount++)] = {a, prev.bg, all};
    } else {
        // The default colour can only be a background.
        if (c.a != kDefaultColour)
            options[static_cast<std::size_t>(optionCount++)] = {a, b, c.maskA};
        if (c.b != kDefaultColour)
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
void orderedDither(SubPixelGrid& grid, PaletteMatcher& palette, int from, int to) {
    for (int y = from; y < to; ++y)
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

// Until `count` is at least `needed`. The row above is mostly only a few microseconds ahead:
// asking again for a while (a few dozen cells' time) costs less than being put to sleep and
// woken; longer than that only burns the processor.
void waitFor(const std::atomic<int>& count, int needed) {
    constexpr int kAsks = 100;
    int seen = count.load(std::memory_order_acquire);
    for (int asked = 0; seen < needed && asked < kAsks; ++asked) {
        std::this_thread::yield();
        seen = count.load(std::memory_order_acquire);
    }
    while (seen < needed) {
        count.wait(seen, std::memory_order_acquire);
        seen = count.load(std::memory_order_acquire);
    }
}

class Converter {
public:
    Converter(SubPixelGrid& grid, const ConvertOptions& options,
              const std::function<void(int)>* awaitRows = nullptr,
              const std::function<void(int, const irc::Row&)>* rowDone = nullptr,
              int mostThreads = 0)
        : grid_(grid)
        , options_(options)
        , palette_(options.palette)
        , sub_(subCellsOf(options.cells))
        , awaitRows_(awaitRows)
        , rowDone_(rowDone)
        , mostThreads_(mostThreads) {}

    std::vector<irc::Row> run();

private:
    void prepareRows(int rows);
    CellTarget targetOf(int cx, int cy) const;
    void runRow(int cy, ErrorDiffusion& diffusion, const std::atomic<int>* above,
                std::atomic<int>& done, irc::Row& row);

    SubPixelGrid& grid_;
    const ConvertOptions& options_;
    PaletteMatcher palette_;
    SubCells sub_;
    const std::function<void(int)>* awaitRows_;
    const std::function<void(int, const irc::Row&)>* rowDone_;
    int mostThreads_; // 0: as many as threadsFor gives
    std::mutex preparing_;
    std::atomic<int> prepared_{0}; // grid rows adjusted and dithered
};

// The first `rows` grid rows in, adjusted and (ordered) dithered: each pixel on its own, so the
// same in any order. The waiting for rows is done outside the lock, so that a thread whose
// rows are in is not held up by one that waits for later ones.
void Converter::prepareRows(int rows) {
    rows = std::min(rows, grid_.height);
    if (prepared_.load(std::memory_order_acquire) >= rows)
        return;
    if (awaitRows_)
        (*awaitRows_)(rows);
    const std::lock_guard lock(preparing_);
    const int from = prepared_.load(std::memory_order_relaxed);
    if (from >= rows)
        return;
    adjust(grid_, options_.adjust, from, rows);
    if (options_.dither == Dither::Ordered)
        orderedDither(grid_, palette_, from, rows);
    prepared_.store(rows, std::memory_order_release);
}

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

// Error diffusion passes a cell's errors on to the next cell and to the three below it, so a
// cell waits until the row above (`above`, its count of cells done) has chosen two cells past
// it: by then every error it or the next cell takes from that row has come, in the order one
// thread row by row would give them. `done` counts this row's cells for the row below.
void Converter::runRow(int cy, ErrorDiffusion& diffusion, const std::atomic<int>* above,
                       std::atomic<int>& done, irc::Row& row) {
    const int cols = grid_.width / sub_.across;
    const bool diffusing = options_.dither == Dither::ErrorDiffusion;
    row.reserve(static_cast<std::size_t>(cols));
    irc::Cell prev;
    // This row's sub-cells and those of the row below, which its errors go into.
    prepareRows((cy + 2) * sub_.down);
    for (int cx = 0; cx < cols; ++cx) {
        if (diffusing && above)
            waitFor(*above, std::min(cols, cx + 3));
        const CellTarget target = targetOf(cx, cy);
        const CellChoice choice =
            diffusing ? diffusion.choose(cx, cy, target) : chooseColours(palette_, target);
        prev = placeChoice(palette_, options_.cells, target.count, choice, prev);
        row.push_back(prev);
        done.store(cx + 1, std::memory_order_release);
        done.notify_all();
    }
    while (row.size() > 1 && row.back().ch == U' ' && row.back().bg.isDefault())
        row.pop_back();
}

// Rows of cells on several threads, each taking every `count`-th row.
std::vector<irc::Row> Converter::run() {
    const int cols = grid_.width / sub_.across;
    const int rows = grid_.height / sub_.down;
    std::vector<irc::Row> out(static_cast<std::size_t>(rows));
    std::vector<std::atomic<int>> done(static_cast<std::size_t>(rows));
    int threads = std::min(rows, threadsFor(rows * cols, 200));
    if (mostThreads_ > 0)
        threads = std::min(threads, mostThreads_);
    onThreads(threads, [&](int k, int count) {
        ErrorDiffusion diffusion(grid_, sub_.across, sub_.down, palette_);
        for (int cy = k; cy < rows; cy += count) {
            irc::Row& row = out[static_cast<std::size_t>(cy)];
            runRow(cy, diffusion, cy > 0 ? &done[static_cast<std::size_t>(cy - 1)] : nullptr,
                   done[static_cast<std::size_t>(cy)], row);
            if (rowDone_)
                (*rowDone_)(cy, row);
        }
    });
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

void adjust(SubPixelGrid& grid, const Adjustments& a, int from, int to) {
    if (a == Adjustments{})
        return;
    const float lift = static_cast<float>(a.brightness) / 200.0f;
    const float gain = std::pow(2.0f, static_cast<float>(a.contrast) / 50.0f);
    const float sat = 1.0f + static_cast<float>(a.saturation) / 100.0f;
    auto tone = [&](float v) {
        return linearFromSrgb(clamp01((srgbFromLinear(v) - 0.5f) * gain + 0.5f + lift));
    };
    for (auto p = grid.pixels.begin() + static_cast<std::ptrdiff_t>(from) * grid.width;
         p != grid.pixels.begin() + static_cast<std::ptrdiff_t>(to) * grid.width; ++p) {
        Linear c = {tone(p->colour.r), tone(p->colour.g), tone(p->colour.b)};
        const float y = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
        p->colour = clamped({y + (c.r - y) * sat, y + (c.g - y) * sat, y + (c.b - y) * sat});
    }
}

std::vector<irc::Row> convert(SubPixelGrid grid, const ConvertOptions& options) {
    return Converter(grid, options).run();
}

std::vector<irc::Row> convert(SubPixelGrid& grid, const ConvertOptions& options,
                              const std::function<void(int rows)>& awaitRows,
                              const std::function<void(int cy, const irc::Row& row)>& rowDone) {
    // The rows come at the decoder's pace, and a row of cells takes a fraction of a row's
    // coming: three threads keep the wavefront up with it; more only wait, and take processor
    // time a loaded machine lacks (a fifth of the command's, measured).
    constexpr int kStreaming = 3;
    return Converter(grid, options, &awaitRows, &rowDone, kStreaming).run();
}

} // namespace vextil::picture
