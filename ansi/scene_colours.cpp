/*
 * Matches the sixteen VGA colours of the scene with IRC colour numbers, in both directions.
 * Colours are compared in Oklab: nearestIrcColour searches the IRC palette, sceneToIrc runs that
 * search for the whole table, and sceneColourOf reads the result backwards. Because the way back
 * uses the same map, it gives only a scene colour that imports as the asked number under the same
 * set.
 */
#include "ansi/scene_colours.h"

#include "irc/palette.h"

#include <cmath>
#include <limits>

namespace vextil::ansi {

namespace {

constexpr std::array<std::uint32_t, kSceneColours> kVga = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
};

struct Lab {
    double l, a, b;
};

// Channels 0 to 10 take the straight segment (10 / 255 is about 0.039), higher ones the power
// curve.
double linear(std::uint32_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// sRGB to Oklab (Björn Ottosson's matrices).
Lab oklab(std::uint32_t rgb) {
    const double r = linear((rgb >> 16) & 0xFF), g = linear((rgb >> 8) & 0xFF),
                 b = linear(rgb & 0xFF);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

// The squared distance: the root is left out, as the results are only compared with one another.
double distance(const Lab& x, const Lab& y) {
    return (x.l - y.l) * (x.l - y.l) + (x.a - y.a) * (x.a - y.a) + (x.b - y.b) * (x.b - y.b);
}

} // namespace

std::uint32_t sceneRgb(int index) {
    // An index outside 0-15 gives black instead of reading past the table.
    return index >= 0 && index < kSceneColours ? kVga[std::size_t(index)] : 0;
}

int nearestIrcColour(std::uint32_t rgb, IrcColours set) {
    const Lab target = oklab(rgb);
    const int count = set == IrcColours::Classic ? 16 : irc::kColourCount;
    int best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    for (int n = 0; n < count; ++n) {
        const double d = distance(target, oklab(irc::rgbOf(n)));
        // Strictly smaller, so a tie keeps the lower number, which was met first.
        if (d < bestDistance) {
            best = n;
            bestDistance = d;
        }
    }
    return best;
}

std::array<int, kSceneColours> sceneToIrc(IrcColours set) {
    std::array<int, kSceneColours> out{};
    for (int i = 0; i < kSceneColours; ++i)
        out[std::size_t(i)] = nearestIrcColour(kVga[std::size_t(i)], set);
    return out;
}

std::optional<int> sceneColourOf(const irc::Colour& irc, IrcColours set) {
    if (irc.kind != irc::Colour::Kind::Index)
        return std::nullopt;
    const std::array<int, kSceneColours> map = sceneToIrc(set);
    const Lab target = oklab(irc::rgbOf(int(irc.value)));
    // Several scene colours can share one IRC number, so the loop goes on after a match. A number
    // that none of them maps to leaves this empty.
    std::optional<int> best;
    for (int i = 0; i < kSceneColours; ++i)
        if (map[std::size_t(i)] == int(irc.value) &&
            (!best || distance(target, oklab(kVga[std::size_t(i)])) <
                          distance(target, oklab(kVga[std::size_t(*best)]))))
            best = i;
    return best;
}

} // namespace vextil::ansi
