#include "picture/sub_pixels.h"

#include <algorithm>
#include <cmath>

namespace vextil::picture {

namespace {

struct Share {
    int target;
    float weight; // of the source pixel's area that falls in the target, over the target's area
};

// For each of n source pixels along one axis, the targets (of m) it falls into.
std::vector<std::vector<Share>> sharesAlong(int n, int m) {
    std::vector<std::vector<Share>> shares(static_cast<std::size_t>(n));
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

} // namespace

SubPixelGrid averageOver(const PixelRows& picture, int width, int height) {
    SubPixelGrid grid;
    grid.width = width;
    grid.height = height;
    grid.pixels.resize(static_cast<std::size_t>(width) * height);
    if (width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0)
        return grid;
    const auto across = sharesAlong(picture.width, width);
    const auto down = sharesAlong(picture.height, height);
    std::vector<Sum> sums(grid.pixels.size());
    std::vector<Sum> line(static_cast<std::size_t>(width));
    const std::array<float, 256>& lut = linearOfByte();
    for (int y = 0; y < picture.height; ++y) {
        std::fill(line.begin(), line.end(), Sum{});
        const std::uint32_t* src = picture.row(y);
        for (int x = 0; x < picture.width; ++x) {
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
        for (const Share& s : down[static_cast<std::size_t>(y)]) {
            Sum* out = &sums[static_cast<std::size_t>(s.target) * width];
            for (int x = 0; x < width; ++x) {
                out[x].r += line[static_cast<std::size_t>(x)].r * s.weight;
                out[x].g += line[static_cast<std::size_t>(x)].g * s.weight;
                out[x].b += line[static_cast<std::size_t>(x)].b * s.weight;
                out[x].a += line[static_cast<std::size_t>(x)].a * s.weight;
            }
        }
    }
    // Each target gathered weights adding up to its area in target units (one).
    for (std::size_t i = 0; i < sums.size(); ++i) {
        const Sum& s = sums[i];
        SubPixel& p = grid.pixels[i];
        p.alpha = std::clamp(s.a, 0.0f, 1.0f);
        if (s.a > 0)
            p.colour = {s.r / s.a, s.g / s.a, s.b / s.a};
    }
    return grid;
}

} // namespace vextil::picture
