#pragma once

#include "irc/write_plan.h"
#include "irc/write_states.h"

#include <cstdint>
#include <string>

// The lengths of the colour codes the writer may use, and writing the chosen ones.
namespace vextil::irc::writing {

// What a colour code ending in front of the character could still take in: a comma and digits
// after a foreground-only 03 code read as a background, and after a foreground-only 04 a comma
// and hex digits do.
enum class Open : std::uint8_t { No, Dec, Hex };

inline bool isRgb(Key k) {
    return (k & kRgbFlag) != 0;
}

inline int numberLength(Key k, bool digitNext) {
    return k != 0 && k <= 10 && !digitNext ? 1 : 2;
}

inline int fgCodeLength(Key f, Follow follow) {
    return isRgb(f) ? 7 : 1 + numberLength(f, follow == Follow::Digit);
}

inline Open openOf(Key f) {
    return isRgb(f) ? Open::Hex : Open::Dec;
}

inline int pairLength(Key f1, Key b1, bool digit) {
    return isRgb(f1) ? 14 : 2 + numberLength(f1, false) + numberLength(b1, digit);
}

inline int setFgLength(Key f1, Key b1, Follow follow) {
    const int setter = isRgb(b1) ? 14 : 3 + numberLength(b1, false);
    return setter + fgCodeLength(f1, follow);
}

// Every way to go from colours (f0, b0) to (f1, b1) with the code's next byte of kind follow.
template <typename Visit>
void colourWays(Key f0, Key b0, Key f1, Key b1, Follow follow, Visit&& visit) {
    const bool digit = follow == Follow::Digit;
    if (f0 == f1 && b0 == b1) {
        visit(0, Kind::None, Open::No);
        return;
    }
    if (b0 == b1)
        visit(fgCodeLength(f1, follow), Kind::Fg, openOf(f1));
    if (f1 == 0 && b1 == 0 && !digit)
        visit(1, Kind::Bare, Open::Dec);
    if (isRgb(f1) == isRgb(b1))
        visit(pairLength(f1, b1, digit), Kind::Pair, Open::No);
    if (b1 == 0 && f1 != 0)
        visit(1 + fgCodeLength(f1, follow), Kind::BareFg, openOf(f1));
    if (b1 != 0 && isRgb(f1) != isRgb(b1))
        visit(setFgLength(f1, b1, follow), Kind::SetFg, openOf(f1));
}

struct Code {
    int bytes = 0;
    Kind kind = Kind::None;
};

// The shortest of colourWays (the first of equal length) where nothing can run into the code.
Code anyShortestColours(Key b0, Key f1, Key b1, Follow follow);

// The same from state `from` to state `to`, worked out for numbered colours, as nearly every
// edge has them: a bare 03 for the defaults; else with the background kept, the foreground
// code; else with a default background, 03 and the foreground code; else the pair.
inline Code shortestColours(State from, State to, Follow follow) {
    if (from.colours() == to.colours())
        return {};
    const Key f1 = to.fg();
    const Key b1 = to.bg();
    const Key b0 = from.bg();
    if (isRgb(f1) || isRgb(b1))
        return anyShortestColours(b0, f1, b1, follow);
    const bool digit = follow == Follow::Digit;
    if (f1 == 0 && b1 == 0 && !digit)
        return {1, Kind::Bare};
    if (b0 == b1)
        return {1 + numberLength(f1, digit), Kind::Fg};
    if (b1 == 0 && f1 != 0)
        return {2 + numberLength(f1, digit), Kind::BareFg};
    return {2 + numberLength(f1, false) + numberLength(b1, digit), Kind::Pair};
}

// The codes of the edge that reached node n, its colours those of n's state.
void appendStep(std::string& out, const Node& n);

} // namespace vextil::irc::writing
