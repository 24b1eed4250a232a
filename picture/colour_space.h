#pragma once

#include <array>
#include <cstdint>

// Colours in light and in perception: sRGB bytes, linear light (where pixels are averaged and
// mixed), CIELAB (where CIEDE2000 tells how far apart two colours look) and Oklab.
namespace vextil::picture {

struct Linear {
    float r = 0, g = 0, b = 0;
};

struct Lab {
    float L = 0, a = 0, b = 0;
};

// Linear light of each sRGB byte value.
const std::array<float, 256>& linearOfByte();
inline float linearFromSrgbByte(std::uint8_t v) {
    return linearOfByte()[v];
}
float linearFromSrgb(float v); // v in 0..1
float srgbFromLinear(float v); // both in 0..1, clamped
Linear linearFromRgb(std::uint32_t rrggbb);

// CIELAB under D65 (the sRGB white), L in 0..100.
Lab cielab(Linear c);
Lab oklab(Linear c);

// The CIEDE2000 colour difference (kL = kC = kH = 1).
float ciede2000(const Lab& x, const Lab& y);

} // namespace vextil::picture
