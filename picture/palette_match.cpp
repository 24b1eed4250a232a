#include "picture/palette_match.h"

#include "irc/palette.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <utility>

namespace vextil::picture {

PaletteMatcher::PaletteMatcher(PaletteChoice choice) {
    const int count = choice == PaletteChoice::Classic16 ? 16 : irc::kColourCount;
    for (int n = 0; n < count; ++n) {
        const std::uint32_t rgb = irc::rgbOf(n);
        // The extended table repeats a few classic colours; the lower number writes shorter.
        bool repeated = false;
        for (int seen : numbers_)
            repeated = repeated || irc::rgbOf(seen) == rgb;
        if (repeated)
            continue;
        numbers_.push_back(n);
        linear_.push_back(linearFromRgb(rgb));
        lab_.push_back(cielab(linear_.back()));
    }
    byLightness_.resize(numbers_.size());
    for (std::size_t i = 0; i < byLightness_.size(); ++i)
        byLightness_[i] = static_cast<int>(i);
    std::sort(byLightness_.begin(), byLightness_.end(), [this](int x, int y) {
        return lab_[static_cast<std::size_t>(x)].L < lab_[static_cast<std::size_t>(y)].L;
    });
    nearest_.assign(std::size_t{1} << 18, 0);
    four_.assign(std::size_t{1} << 18, 0);
}

namespace {

unsigned keyOf(const Linear& c) {
    auto level = [](float v) { return static_cast<unsigned>(srgbFromLinear(v) * 63.0f + 0.5f); };
    return (level(c.r) << 12) | (level(c.g) << 6) | level(c.b);
}

} // namespace

// The `N` nearest by CIEDE2000 to the colour of `key`, nearest first (ties to the lower index).
template <std::size_t N> std::array<int, N> PaletteMatcher::search(unsigned key) const {
    auto channel = [](unsigned l) { return linearFromSrgb(static_cast<float>(l) / 63.0f); };
    const Lab lab = cielab({channel(key >> 12), channel((key >> 6) & 63u), channel(key & 63u)});
    std::array<std::pair<float, int>, N> best;
    best.fill({std::numeric_limits<float>::max(), std::numeric_limits<int>::max()});
    auto consider = [&](int i) {
        const Lab& other = lab_[static_cast<std::size_t>(i)];
        // The lightness term alone, with this pair's own weight, is a lower bound that costs
        // little: a colour it already puts past the N-th best needs no CIEDE2000.
        const float lMean = (lab.L + other.L) / 2.0f - 50.0f;
        const float sL = 1.0f + 0.015f * lMean * lMean / std::sqrt(20.0f + lMean * lMean);
        if (std::abs(other.L - lab.L) / sL > best.back().first)
            return;
        std::pair<float, int> d{ciede2000(lab, other), i};
        for (auto& b : best)
            if (d < b)
                std::swap(d, b);
    };
    // CIEDE2000 is at least the lightness difference over its largest weight (1.75 at L 0 or
    // 100): colours are tried outwards in lightness until that bound passes the N-th best.
    constexpr float kMaxLightnessWeight = 1.75f;
    const auto start =
        std::lower_bound(byLightness_.begin(), byLightness_.end(), lab.L, [this](int i, float l) {
            return lab_[static_cast<std::size_t>(i)].L < l;
        });
    auto up = start;
    auto down = start;
    while (up != byLightness_.end() || down != byLightness_.begin()) {
        const float upGap = up != byLightness_.end() ? lab_[static_cast<std::size_t>(*up)].L - lab.L
                                                     : std::numeric_limits<float>::max();
        const float downGap = down != byLightness_.begin()
                                  ? lab.L - lab_[static_cast<std::size_t>(*(down - 1))].L
                                  : std::numeric_limits<float>::max();
        if (std::min(upGap, downGap) / kMaxLightnessWeight > best.back().first)
            break;
        if (upGap <= downGap)
            consider(*up++);
        else
            consider(*--down);
    }
    std::array<int, N> out{};
    for (std::size_t k = 0; k < N; ++k) // a palette of fewer colours repeats its last
        out[k] = best[std::min(k, static_cast<std::size_t>(size()) - 1)].second;
    return out;
}

int PaletteMatcher::nearest(const Linear& c) {
    const unsigned key = keyOf(c);
    const std::atomic_ref<std::uint8_t> slot(nearest_[key]);
    std::uint8_t known = slot.load(std::memory_order_relaxed);
    if (known == 0) {
        known = static_cast<std::uint8_t>(search<1>(key)[0] + 1);
        slot.store(known, std::memory_order_relaxed);
    }
    return known - 1;
}

std::array<int, 4> PaletteMatcher::nearestFour(const Linear& c) {
    const unsigned key = keyOf(c);
    const std::atomic_ref<std::uint32_t> slot(four_[key]);
    std::uint32_t known = slot.load(std::memory_order_relaxed);
    if (known == 0) {
        const std::array<int, 4> found = search<4>(key);
        for (std::size_t k = 0; k < found.size(); ++k)
            known |= static_cast<std::uint32_t>(found[k] + 1) << (8 * k);
        slot.store(known, std::memory_order_relaxed);
    }
    std::array<int, 4> out{};
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = static_cast<int>((known >> (8 * k)) & 0xFFu) - 1;
    return out;
}

} // namespace vextil::picture
