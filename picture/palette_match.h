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

    // The nearest colour, and the four nearest (indices into this palette, nearest first; a
    // palette of fewer repeats its last). Remembered by the colour's sRGB at 6 bits a channel,
    // which moves it by less than one CIEDE2000 unit; safe to ask from several threads at once.
    int nearest(const Linear& c);
    std::array<int, 4> nearestFour(const Linear& c);
    std::array<int, 2> nearestTwo(const Linear& c) {
        const std::array<int, 4> four = nearestFour(c);
        return {four[0], four[1]};
    }

private:
    std::vector<int> numbers_;
    std::vector<Linear> linear_;
    std::vector<Lab> lab_;
    std::vector<int> byLightness_; // indices, darkest first
    template <std::size_t N> std::array<int, N> search(unsigned key) const;

    // By 18-bit sRGB key, 0 where not known yet: 1 + the nearest, and 1 + each of the four
    // nearest in a byte of its own (nearest lowest); read and written as atomics (plain
    // numbers here, as those are zeroed in one go). What is found for a key is always the
    // same, so threads that find it at once store the same.
    std::vector<std::uint8_t> nearest_;
    std::vector<std::uint32_t> four_;
};

} // namespace vextil::picture
