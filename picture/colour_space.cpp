/*
 * Converts colours between sRGB, linear light and two Lab spaces, and measures how far apart two
 * Lab colours look. Byte values go through a table built from linearFromSrgb; cielab and oklab
 * both start from linear light, so sRGB values must be converted first. Both fill the same Lab
 * struct but on different scales, with white at L = 100 or 1, and the constants in ciede2000 fit
 * the CIELAB one.
 */
#include "picture/colour_space.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace vextil::picture {

namespace {} // namespace

const std::array<float, 256>& linearOfByte() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[static_cast<std::size_t>(i)] = linearFromSrgb(static_cast<float>(i) / 255.0f);
        return t;
    }();
    return table;
}

namespace {

// The two pieces meet at t = e, where both give 24 / 116, about 0.207. At t = 0 the straight piece
// gives 16 / 116, so black comes out at L = 0.
float labF(float t) {
    constexpr float e = 216.0f / 24389.0f;
    constexpr float k = 24389.0f / 27.0f;
    return t > e ? std::cbrt(t) : (k * t + 16.0f) / 116.0f;
}

float pow7(float x) {
    const float x2 = x * x;
    return x2 * x2 * x2 * x;
}

} // namespace

float linearFromSrgb(float v) {
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float srgbFromLinear(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

Linear linearFromRgb(std::uint32_t rrggbb) {
    // The cast to a byte keeps the low eight bits, which drops the higher channels and anything
    // above bit 23.
    return {linearFromSrgbByte(static_cast<std::uint8_t>(rrggbb >> 16)),
            linearFromSrgbByte(static_cast<std::uint8_t>(rrggbb >> 8)),
            linearFromSrgbByte(static_cast<std::uint8_t>(rrggbb))};
}

Lab cielab(Linear c) {
    const float x = 0.4124564f * c.r + 0.3575761f * c.g + 0.1804375f * c.b;
    const float y = 0.2126729f * c.r + 0.7151522f * c.g + 0.0721750f * c.b;
    const float z = 0.0193339f * c.r + 0.1191920f * c.g + 0.9503041f * c.b;
    // The divisors are the sums of the x and z rows, so white gives three ones: L = 100, with a
    // and b close to 0.
    const float fx = labF(x / 0.95047f);
    const float fy = labF(y);
    const float fz = labF(z / 1.08883f);
    return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

Lab oklab(Linear c) {
    const float l = std::cbrt(0.4122214708f * c.r + 0.5363325363f * c.g + 0.0514459929f * c.b);
    const float m = std::cbrt(0.2119034982f * c.r + 0.6806995451f * c.g + 0.1073969566f * c.b);
    const float s = std::cbrt(0.0883024619f * c.r + 0.2817188376f * c.g + 0.6299787005f * c.b);
    return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
            1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
            0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

float ciede2000(const Lab& x, const Lab& y) {
    constexpr float pi = std::numbers::pi_v<float>;
    constexpr float deg = pi / 180.0f;
    // Square roots rather than std::hypot, which guards against overflow these values never
    // reach and takes several times as long.
    const float c1 = std::sqrt(x.a * x.a + x.b * x.b);
    const float c2 = std::sqrt(y.a * y.a + y.b * y.b);
    const float cMean7 = pow7((c1 + c2) / 2.0f);
    // g falls from 0.5 near grey toward 0 at high chroma, so a is stretched by up to half for dull
    // colours and hardly at all for vivid ones.
    const float g = 0.5f * (1.0f - std::sqrt(cMean7 / (cMean7 + 6103515625.0f))); // 25^7
    const float a1 = (1.0f + g) * x.a;
    const float a2 = (1.0f + g) * y.a;
    const float cp1 = std::sqrt(a1 * a1 + x.b * x.b);
    const float cp2 = std::sqrt(a2 * a2 + y.b * y.b);
    auto hue = [&](float b, float a) {
        if (a == 0 && b == 0)
            return 0.0f;
        const float h = std::atan2(b, a);
        return h < 0 ? h + 2.0f * pi : h;
    };
    const float h1 = hue(x.b, a1);
    const float h2 = hue(y.b, a2);

    const float dL = y.L - x.L;
    const float dC = cp2 - cp1;
    float dh = 0;
    if (cp1 * cp2 != 0) {
        dh = h2 - h1;
        // Takes the short way round the circle: from 350 to 10 degrees is -340, which becomes 20.
        if (dh > pi)
            dh -= 2.0f * pi;
        else if (dh < -pi)
            dh += 2.0f * pi;
    }
    const float dH = 2.0f * std::sqrt(cp1 * cp2) * std::sin(dh / 2.0f);

    const float lMean = (x.L + y.L) / 2.0f;
    const float cpMean = (cp1 + cp2) / 2.0f;
    // With a grey, whose hue is 0, the sum is already the other colour's hue and must not be
    // halved. Hues of 340 and 10 degrees sum to 350 but lie more than 180 apart, so the mean is
    // (350 + 360) / 2 = 355, not 175.
    float hMean = h1 + h2;
    if (cp1 * cp2 != 0) {
        if (std::abs(h1 - h2) > pi)
            hMean += hMean < 2.0f * pi ? 2.0f * pi : -2.0f * pi;
        hMean /= 2.0f;
    }
    // The cosines of the mean hue's multiples from its own cosine and sine, one call for four.
    const float c = std::cos(hMean);
    const float s = std::sin(hMean);
    const float cos2 = 2.0f * c * c - 1.0f;
    const float sin2 = 2.0f * s * c;
    const float cos3 = c * (4.0f * c * c - 3.0f);
    const float sin3 = s * (3.0f - 4.0f * s * s);
    const float cos4 = 2.0f * cos2 * cos2 - 1.0f;
    const float sin4 = 2.0f * sin2 * cos2;
    const float t = 1.0f - 0.17f * (c * std::cos(30.0f * deg) + s * std::sin(30.0f * deg)) +
                    0.24f * cos2 +
                    0.32f * (cos3 * std::cos(6.0f * deg) - sin3 * std::sin(6.0f * deg)) -
                    0.20f * (cos4 * std::cos(63.0f * deg) + sin4 * std::sin(63.0f * deg));
    // dTheta peaks at 30 degrees where the mean hue is 275, in the blues, and fades to either
    // side; through rT it ties the chroma and hue differences together.
    const float turn = (hMean / deg - 275.0f) / 25.0f;
    const float dTheta = 30.0f * deg * std::exp(-turn * turn);
    const float cpMean7 = pow7(cpMean);
    const float rC = 2.0f * std::sqrt(cpMean7 / (cpMean7 + 6103515625.0f));
    const float l50 = (lMean - 50.0f) * (lMean - 50.0f);
    // 1 at mid lightness and about 1.75 at L = 0 or 100, so the same gap in lightness counts for
    // less near black or white.
    const float sL = 1.0f + 0.015f * l50 / std::sqrt(20.0f + l50);
    const float sC = 1.0f + 0.045f * cpMean;
    const float sH = 1.0f + 0.015f * cpMean * t;
    const float rT = -std::sin(2.0f * dTheta) * rC;
    const float tl = dL / sL;
    const float tc = dC / sC;
    const float th = dH / sH;
    return static_cast<float>(std::sqrt(tl * tl + tc * tc + th * th + rT * tc * th));
}

} // namespace vextil::picture
