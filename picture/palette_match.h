#pragma once

#include "picture/colour_space.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vextil::picture {

enum class PaletteChoice { Classic16, All99 };

// The IRC colours a conversion may use, with where each stands in CIELAB; finds the nearest
// by CIEDE2000, never by distance in RGB.
class PaletteMatcher {
public:
    explicit PaletteMatcher(PaletteChoice choice);

    int size() const { return static_cast<int>(numbers_.size()); }
    int number(int i) const { return numbers_[static_cast<std::size_t>(i)]; }
    const Linear& linear(int i) const { return linear_[static_cast<std::size_t>(i)]; }
    const Lab& lab(int i) const { return lab_[static_cast<std::size_t>(i)]; }

    // The two nearest colours (indices into this palette, nearest first; the same twice when
    // the palette has one colour). Remembered by the colour's sRGB at 6 bits a channel, which
    // moves it by less than one CIEDE2000 unit.
    std::array<int, 2> nearestTwo(const Linear& c);
    int nearest(const Linear& c) { return nearestTwo(c)[0]; }

private:
    std::vector<int> numbers_;
    std::vector<Linear> linear_;
    std::vector<Lab> lab_;
    std::vector<int> byLightness_;    // indices, darkest first
    std::vector<std::int16_t> cache_; // two entries a key, -1 when not known yet
};

} // namespace vextil::picture
