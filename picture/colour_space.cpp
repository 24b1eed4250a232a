#include "picture/colour_space.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace vextil::picture {

namespace {

const std::array<float, 256>& byteTable() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[static_cast<std::size_t>(i)] = linearFromSrgb(static_cast<float>(i) / 255.0f);
        return t;
    }();
    return table;
}

float labF(float t) {
    constexpr float e = 216.0f / 24389.0f;
    constexpr float k = 24389.0f / 27.0f;
    return t > e ? std::cbrt(t) : (k * t + 16.0f) / 116.0f;
}

} // namespace

float linearFromSrgb(float v) {
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float linearFromSrgbByte(std::uint8_t v) {
    return byteTable()[v];
}

float srgbFromLinear(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

Linear linearFromRgb(std::uint32_t rrggbb) {
    return {linearFromSrgbByte(static_cast<std::uint8_t>(rrggbb >> 16)),
            linearFromSrgbByte(static_cast<std::uint8_t>(rrggbb >> 8)),
            linearFromSrgbByte(static_cast<std::uint8_t>(rrggbb))};
}

Lab cielab(Linear c) {
    const float x = 0.4124564f * c.r + 0.3575761f * c.g + 0.1804375f * c.b;
    const float y = 0.2126729f * c.r + 0.7151522f * c.g + 0.0721750f * c.b;
    const float z = 0.0193339f * c.r + 0.1191920f * c.g + 0.9503041f * c.b;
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
    constexpr double pi = std::numbers::pi;
    constexpr double deg = pi / 180.0;
    const double c1 = std::hypot(x.a, x.b);
    const double c2 = std::hypot(y.a, y.b);
    const double cMean7 = std::pow((c1 + c2) / 2.0, 7.0);
    const double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + 6103515625.0))); // 25^7
    const double a1 = (1.0 + g) * x.a;
    const double a2 = (1.0 + g) * y.a;
    const double cp1 = std::hypot(a1, static_cast<double>(x.b));
    const double cp2 = std::hypot(a2, static_cast<double>(y.b));
    auto hue = [&](double b, double a) {
        if (a == 0 && b == 0)
            return 0.0;
        const double h = std::atan2(b, a);
        return h < 0 ? h + 2 * pi : h;
    };
    const double h1 = hue(x.b, a1);
    const double h2 = hue(y.b, a2);

    const double dL = y.L - x.L;
    const double dC = cp2 - cp1;
    double dh = 0;
    if (cp1 * cp2 != 0) {
        dh = h2 - h1;
        if (dh > pi)
            dh -= 2 * pi;
        else if (dh < -pi)
            dh += 2 * pi;
    }
    const double dH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(dh / 2.0);

    const double lMean = (x.L + y.L) / 2.0;
    const double cpMean = (cp1 + cp2) / 2.0;
    double hMean = h1 + h2;
    if (cp1 * cp2 != 0) {
        if (std::abs(h1 - h2) > pi)
            hMean += hMean < 2 * pi ? 2 * pi : -2 * pi;
        hMean /= 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(hMean - 30 * deg) + 0.24 * std::cos(2 * hMean) +
                     0.32 * std::cos(3 * hMean + 6 * deg) - 0.20 * std::cos(4 * hMean - 63 * deg);
    const double dTheta = 30 * deg * std::exp(-std::pow((hMean / deg - 275.0) / 25.0, 2.0));
    const double cpMean7 = std::pow(cpMean, 7.0);
    const double rC = 2.0 * std::sqrt(cpMean7 / (cpMean7 + 6103515625.0));
    const double l50 = (lMean - 50.0) * (lMean - 50.0);
    const double sL = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double sC = 1.0 + 0.045 * cpMean;
    const double sH = 1.0 + 0.015 * cpMean * t;
    const double rT = -std::sin(2.0 * dTheta) * rC;
    const double tl = dL / sL;
    const double tc = dC / sC;
    const double th = dH / sH;
    return static_cast<float>(std::sqrt(tl * tl + tc * tc + th * th + rT * tc * th));
}

} // namespace vextil::picture
