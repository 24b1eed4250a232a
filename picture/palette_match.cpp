#include "picture/palette_match.h"

#include "irc/palette.h"

#include <limits>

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
    float best = std::numeric_limits<float>::max();
    float second = best;
    int bestIndex = 0;
    int secondIndex = 0;
    for (int i = 0; i < size(); ++i) {
        const float d = ciede2000(lab, lab_[static_cast<std::size_t>(i)]);
        if (d < best) {
            second = best;
            secondIndex = bestIndex;
            best = d;
            bestIndex = i;
        } else if (d < second) {
            second = d;
            secondIndex = i;
        }
    }
    if (size() == 1)
        secondIndex = bestIndex;
    slot[0] = static_cast<std::int16_t>(bestIndex);
    slot[1] = static_cast<std::int16_t>(secondIndex);
    return {bestIndex, secondIndex};
}

} // namespace vextil::picture
