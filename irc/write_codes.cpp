/*
 * Picks the shortest colour code for a change of colours and writes a chosen step out as bytes.
 * The lengths behind the choice come from the header's inline functions and the bytes from the
 * append functions here, so the two must agree for each kind, or costs would not match what is
 * written. A Key of 0 is the default colour, and other keys without the RGB flag are a colour
 * number plus one.
 */
#include "irc/write_codes.h"

#include <limits>
#include <utility>

namespace vextil::irc::writing {

// The colours must differ, as an empty code is not considered. Ties keep the kind tried first, so
// the order here follows colourWays.
Code anyShortestColours(Key b0, Key f1, Key b1, Follow follow) {
    const bool digit = follow == Follow::Digit;
    Code best{std::numeric_limits<int>::max(), Kind::None};
    const auto consider = [&best](int bytes, Kind kind) {
        if (bytes < best.bytes)
            best = {bytes, kind};
    };
    if (b0 == b1)
        consider(fgCodeLength(f1, follow), Kind::Fg);
    if (f1 == 0 && b1 == 0 && !digit)
        consider(1, Kind::Bare);
    if (isRgb(f1) == isRgb(b1))
        consider(pairLength(f1, b1, digit), Kind::Pair);
    if (b1 == 0 && f1 != 0)
        consider(1 + fgCodeLength(f1, follow), Kind::BareFg);
    if (b1 != 0 && isRgb(f1) != isRgb(b1))
        consider(setFgLength(f1, b1, follow), Kind::SetFg);
    return best;
}

namespace {

void appendNumber(std::string& out, Key k, bool digitNext) {
    const int n = k == 0 ? 99 : static_cast<int>(k - 1);
    // Colour 4 in front of the text "5" must be written 04, or a reader would take 45.
    if (n >= 10 || digitNext)
        out += static_cast<char>('0' + n / 10);
    out += static_cast<char>('0' + n % 10);
}

void appendHex(std::string& out, Key k) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = 20; shift >= 0; shift -= 4)
        out += kDigits[(k >> shift) & 0xF];
}

void appendFgCode(std::string& out, Key f, Follow follow) {
    if (isRgb(f)) {
        out += '\x04';
        appendHex(out, f);
    } else {
        out += '\x03';
        appendNumber(out, f, follow == Follow::Digit);
    }
}

void appendColours(std::string& out, const Step& s, Key fg, Key bg) {
    const bool digit = s.follow == Follow::Digit;
    switch (s.kind) {
    case Kind::None:
        break;
    case Kind::Fg:
        appendFgCode(out, fg, s.follow);
        break;
    case Kind::Bare:
        out += '\x03';
        break;
    case Kind::Pair:
        if (isRgb(fg)) {
            out += '\x04', appendHex(out, fg), out += ',', appendHex(out, bg);
        } else {
            out += '\x03', appendNumber(out, fg, false), out += ',';
            appendNumber(out, bg, digit);
        }
        break;
    case Kind::BareFg:
        // The bare 03 puts both colours back to default, which clears the background before the
        // foreground is set.
        out += '\x03', appendFgCode(out, fg, s.follow);
        break;
    case Kind::SetFg:
        // The pair sets the background with a throwaway foreground, which the code after it
        // replaces. An RGB foreground on colour 4 takes 4 + 7 = 11 bytes.
        if (isRgb(bg))
            out += "\x04"
                   "000000,",
                appendHex(out, bg);
        else
            out += "\x03"
                   "1,",
                appendNumber(out, bg, false);
        appendFgCode(out, fg, s.follow);
        break;
    }
}

} // namespace

void appendStep(std::string& out, const Node& n) {
    const Step& s = n.step;
    // 0F comes first, as any later it would clear the colours and toggles just written.
    if (s.reset)
        out += '\x0F';
    appendColours(out, s, n.state.fg(), n.state.bg());
    static constexpr std::pair<std::uint8_t, char> kCodes[] = {{Bold, '\x02'},
                                                               {Italics, '\x1D'},
                                                               {Underline, '\x1F'},
                                                               {Strike, '\x1E'},
                                                               {Reverse, '\x16'}};
    for (const auto& [bit, code] : kCodes) {
        if (s.toggles & bit)
            out += code;
    }
    // Bold flipped twice leaves the state as it was, but keeps the character from running into a
    // colour code.
    if (s.separator)
        out += "\x02\x02";
}

} // namespace vextil::irc::writing
