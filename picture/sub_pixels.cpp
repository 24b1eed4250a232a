#include "picture/sub_pixels.h"

#include "picture/threads.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace vextil::picture {

namespace {

struct Share {
    int target;
    float weight; // of the source pixel's area that falls in the target, over the target's area
};

// For each source pixel along one axis, the targets it falls into.
using Shares = std::vector<std::vector<Share>>;

// The shares of n source pixels among m targets.
Shares sharesAlong(int n, int m) {
    Shares shares(static_cast<std::size_t>(n));
    const double scale = static_cast<double>(m) / n; // target units per source pixel
    for (int i = 0; i < n; ++i) {
        const double from = i * scale;
        const double to = (i + 1) * scale;
        for (int t = static_cast<int>(std::floor(from)); t < m && t < to; ++t) {
            const double overlap = std::min(to, t + 1.0) - std::max(from, static_cast<double>(t));
            if (overlap > 0)
                shares[static_cast<std::size_t>(i)].push_back({t, static_cast<float>(overlap)});
        }
    }
    return shares;
}

struct Sum {
    float r = 0, g = 0, b = 0, a = 0;
};

// One picture row summed across into the targets of `line`.
void sumAcross(const std::uint32_t* src, int pictureWidth, const Shares& across, Sum* line,
               int width) {
    std::fill(line, line + width, Sum{});
    const std::array<float, 256>& lut = linearOfByte();
    for (int x = 0; x < pictureWidth; ++x) {
        const std::uint32_t p = src[x];
        const std::uint32_t alpha = p >> 24;
        if (alpha == 0)
            continue;
        const float a = static_cast<float>(alpha) * (1.0f / 255.0f);
        const float r = lut[(p >> 16) & 0xFF] * a;
        const float g = lut[(p >> 8) & 0xFF] * a;
        const float b = lut[p & 0xFF] * a;
        for (const Share& s : across[static_cast<std::size_t>(x)]) {
            Sum& t = line[static_cast<std::size_t>(s.target)];
            t.r += r * s.weight;
            t.g += g * s.weight;
            t.b += b * s.weight;
            t.a += a * s.weight;
        }
    }
}

// A row's sums added into the target rows among [from, to) it falls into.
void sumDown(const Sum* line, const std::vector<Share>& into, int width, int from, int to,
             std::vector<Sum>& sums) {
    for (const Share& s : into) {
        if (s.target < from || s.target >= to)
            continue;
        Sum* out = &sums[static_cast<std::size_t>(s.target) * width];
        for (int x = 0; x < width; ++x) {
            out[x].r += line[x].r * s.weight;
            out[x].g += line[x].g * s.weight;
            out[x].b += line[x].b * s.weight;
            out[x].a += line[x].a * s.weight;
        }
    }
}

bool fallsInto(const std::vector<Share>& into, int from, int to) {
    return !into.empty() && into.back().target >= from && into.front().target < to;
}

// The picture's rows that fall into target rows [from, to) of `width` targets, summed into
// those rows' targets.
void sumBand(const PixelRows& picture, const Shares& across, const Shares& down, int width,
             int from, int to, std::vector<Sum>& sums) {
    std::vector<Sum> line(static_cast<std::size_t>(width));
    for (int y = 0; y < picture.height; ++y) {
        const std::vector<Share>& into = down[static_cast<std::size_t>(y)];
        if (!fallsInto(into, from, to))
            continue;
        sumAcross(picture.row(y), picture.width, across, line.data(), width);
        sumDown(line.data(), into, width, from, to, sums);
    }
}

// Each target gathered weights adding up to its area in target units (one).
void average(const std::vector<Sum>& sums, SubPixelGrid& grid, std::size_t from = 0,
             std::size_t to = SIZE_MAX) {
    for (std::size_t i = from; i < std::min(to, sums.size()); ++i) {
        const Sum& s = sums[i];
        SubPixel& p = grid.pixels[i];
        p.alpha = std::clamp(s.a, 0.0f, 1.0f);
        if (s.a > 0)
            p.colour = {s.r / s.a, s.g / s.a, s.b / s.a};
    }
}

SubPixelGrid emptyGrid(int width, int height) {
    SubPixelGrid grid;
    grid.width = width;
    grid.height = height;
    grid.pixels.resize(static_cast<std::size_t>(std::max(0, width)) * std::max(0, height));
    return grid;
}

} // namespace

SubPixelGrid averageOver(const PixelRows& picture, int width, int height) {
    SubPixelGrid grid = emptyGrid(width, height);
    if (width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0)
        return grid;
    const Shares across = sharesAlong(picture.width, width);
    const Shares down = sharesAlong(picture.height, height);
    std::vector<Sum> sums(grid.pixels.size());
    // Bands of target rows, one a thread; a picture row that straddles two bands is read by
    // both. Each target still takes its picture rows in their order, as on one thread.
    const int pixels = static_cast<int>(
        std::min<long long>(1LL * picture.width * picture.height, std::numeric_limits<int>::max()));
    onThreads(std::min(height, threadsFor(pixels, 100'000)), [&](int k, int count) {
        sumBand(picture, across, down, width, height * k / count, height * (k + 1) / count, sums);
    });
    average(sums, grid);
    return grid;
}

struct RowSums::Data {
    int pictureWidth;
    int pictureHeight;
    int width;
    Shares across;
    // pictureHeight rows of width sums, each written whole when its row is added. Left
    // unset until then: zeroing megabytes up front would hold up the caller for a millisecond.
    struct Free {
        void operator()(Sum* p) const { std::free(p); }
    };
    std::unique_ptr<Sum[], Free> lines;
    std::atomic<int> added{0};
};

RowSums::RowSums(int pictureWidth, int pictureHeight, int width)
    : d_(new Data{pictureWidth, pictureHeight, width,
                  sharesAlong(std::max(1, pictureWidth), std::max(0, width)),
                  std::unique_ptr<Sum[], Data::Free>(static_cast<Sum*>(std::malloc(
                      sizeof(Sum) * static_cast<std::size_t>(std::max(0, pictureHeight)) *
                      static_cast<std::size_t>(std::max(1, width)))))}) {}
RowSums::RowSums(RowSums&&) noexcept = default;
RowSums::~RowSums() = default;

void RowSums::add(int y, const std::uint32_t* row) {
    if (d_->width > 0)
        sumAcross(row, d_->pictureWidth, d_->across,
                  &d_->lines[static_cast<std::size_t>(y) * static_cast<std::size_t>(d_->width)],
                  d_->width);
    d_->added.store(y + 1, std::memory_order_release);
    d_->added.notify_all();
}

SubPixelGrid RowSums::down(int height) const {
    SubPixelGrid grid = emptyGrid(d_->width, height);
    downInto(grid, [](int) {});
    return grid;
}

void RowSums::downInto(SubPixelGrid& grid, const std::function<void(int rows)>& rowsDone) const {
    const int width = d_->width;
    const int height = grid.height;
    if (width <= 0 || height <= 0 || d_->pictureWidth <= 0 || d_->pictureHeight <= 0)
        return rowsDone(height);
    const Shares down = sharesAlong(d_->pictureHeight, height);
    std::vector<Sum> sums(grid.pixels.size());
    int whole = 0; // grid rows with their final averages
    // Waiting for a few rows at a time: woken for every one, this would cost more than it sums.
    constexpr int kAhead = 16;
    for (int y = 0; y < d_->pictureHeight; ++y) {
        if (int seen = d_->added.load(std::memory_order_acquire); seen <= y)
            for (const int needed = std::min(d_->pictureHeight, y + kAhead); seen < needed;
                 seen = d_->added.load(std::memory_order_acquire))
                d_->added.wait(seen, std::memory_order_acquire);
        sumDown(&d_->lines[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)],
                down[static_cast<std::size_t>(y)], width, 0, height, sums);
        // Rows the later picture rows do not reach are whole.
        const int done = y + 1 < d_->pictureHeight
                             ? down[static_cast<std::size_t>(y) + 1].front().target
                             : height;
        if (done > whole) {
            average(sums, grid, static_cast<std::size_t>(whole) * width,
                    static_cast<std::size_t>(done) * width);
            whole = done;
            rowsDone(whole);
        }
    }
}

} // namespace vextil::picture
