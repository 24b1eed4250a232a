#include "picture/palette_match.h"

#include "irc/palette.h"

#include <algorithm>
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
    cache_.assign(std::size_t{1} << 19, -1);
}

std::array<int, 2> PaletteMatcher::nearestTwo(const Linear& c) {
    auto level = [](float v) { return static_cast<unsigned>(srgbFromLinear(v) * 63.0f + 0.5f); };
    const unsigned key = (level(c.r) << 12) | (level(c.g) << 6) | level(c.b);
    std::int16_t* slot = &cache_[std::size_t{key} * 2];
    if (slot[0] >= 0)
        return {slot[0], slot[1]};
    auto channel = [](unsigned l) { return linearFromSrgb(static_cast<float>(l) / 63.0f); };
    const Lab lab = cielab({channel(key >> 12), channel((key >> 6) & 63u), channel(key & 63u)});
    // CIEDE2000 is at least the lightness difference over its largest weight (1.75 at L 0 or
    // 100): colours are tried outwards in lightness until that bound passes the second best.
    constexpr float kMaxLightnessWeight = 1.75f;
    float best = std::numeric_limits<float>::max();
    float second = best;
    int bestIndex = 0;
    int secondIndex = 0;
    auto consider = [&](int i) {
        const float d = ciede2000(lab, lab_[static_cast<std::size_t>(i)]);
        if (d < best || (d == best && i < bestIndex)) {
            second = best;
            secondIndex = bestIndex;
            best = d;
            bestIndex = i;
        } else if (d < second || (d == second && i < secondIndex)) {
            second = d;
            secondIndex = i;
        }
    };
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
        if (std::min(upGap, downGap) / kMaxLightnessWeight > second)
            break;
        if (upGap <= downGap)
            consider(*up++);
        else
            consider(*--down);
    }
    if (size() == 1)
        secondIndex = bestIndex;
    slot[0] = static_cast<std::int16_t>(bestIndex);
    slot[1] = static_cast<std::int16_t>(secondIndex);
    return {bestIndex, secondIndex};
}

} // namespace vextil::picture
