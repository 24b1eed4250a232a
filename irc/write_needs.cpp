#include "irc/write_plan.h"

#include "text/cp1252.h"

#include <algorithm>

namespace vextil::irc::writing {

namespace {

// A colour needed in one place of the shown cell; a default colour says which default it is.
struct Shown {
    Key key;
    bool defaultBackground;
};

// The character's bytes straight into the cell's four, as this runs for every cell of a line.
int utf8Of(char32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | cp >> 6);
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | cp >> 12);
        out[1] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | cp >> 18);
    out[1] = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

int bytesOf(char32_t ch, Target target, char* out) {
    if (target == Target::Utf8)
        return utf8Of(ch, out);
    if (ch < 0x80) {
        out[0] = static_cast<char>(ch);
        return 1;
    }
    const auto b =
        ch <= 0xFFFF ? text::cp1252::fromUnicode(static_cast<char16_t>(ch)) : std::nullopt;
    out[0] = static_cast<char>(b.value_or('?'));
    return 1;
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The shown colour in the foreground place (reverse off) or the background place (reverse on)
// of the written state; a default can only stand in the place whose default it is.
bool place(const Shown& s, bool asBackground, Key& out) {
    if (s.key == 0 && s.defaultBackground != asBackground)
        return false;
    out = s.key;
    return true;
}

void addWays(CellNeeds& n, const Cell& c, bool fgShows) {
    const Shown fg = c.reverse ? Shown{keyOf(c.bg), true} : Shown{keyOf(c.fg), false};
    const Shown bg = c.reverse ? Shown{keyOf(c.fg), false} : Shown{keyOf(c.bg), true};
    for (const bool reverse : {false, true}) {
        Way w;
        w.reverse = reverse;
        // Reverse off: foreground place shows fg; reverse on: the background place does.
        bool ok = reverse ? place(bg, false, w.fg) : place(bg, true, w.bg);
        if (fgShows)
            ok = ok && (reverse ? place(fg, true, w.bg) : place(fg, false, w.fg));
        else
            (reverse ? w.bgFree : w.fgFree) = true;
        if (ok)
            n.ways[n.wayCount++] = w;
    }
}

// From the last cell back: what the following cells need of a free colour or toggle.
void fillLookahead(std::vector<CellNeeds>& needs) {
    Keys fg, bg;
    std::uint8_t toggles = 0;
    for (std::size_t i = needs.size(); i-- > 0;) {
        CellNeeds& n = needs[i];
        n.nextFg = fg;
        n.nextBg = bg;
        n.nextToggles = toggles;
        if (i + 1 < needs.size() && needs[i + 1].alikeBefore)
            continue; // what this cell adds, the one after it (alike) added already
        Keys f, b;
        bool fgOpen = false, bgOpen = false;
        for (int w = 0; w < n.wayCount; ++w) {
            const Way& way = n.ways[w];
            way.fgFree ? void(fgOpen = true) : f.add(way.fg);
            way.bgFree ? void(bgOpen = true) : b.add(way.bg);
        }
        for (int k = 0; fgOpen && k < fg.count; ++k)
            f.add(fg.values[k]);
        for (int k = 0; bgOpen && k < bg.count; ++k)
            b.add(bg.values[k]);
        fg = f;
        bg = b;
        toggles = static_cast<std::uint8_t>((toggles & n.freeBits) | (n.toggles & ~n.freeBits));
    }
}

} // namespace

Key keyOf(const Colour& c) {
    switch (c.kind) {
    case Colour::Kind::Index:
        return c.value < 99 ? 1 + c.value : 0;
    case Colour::Kind::Rgb:
        return kRgbFlag | (c.value & 0xFFFFFF);
    default:
        return 0;
    }
}

Colour colourOf(Key k) {
    if (k == 0)
        return Colour::none();
    if (k & kRgbFlag)
        return Colour::rgb(k & 0xFFFFFF);
    return Colour::index(static_cast<int>(k - 1));
}

// Whether two cells need the same of the writer: the same character and format.
bool alike(const Cell& a, const Cell& b) {
    return a.ch == b.ch && a.fg == b.fg && a.bg == b.bg && a.bold == b.bold &&
           a.italics == b.italics && a.underline == b.underline &&
           a.strikethrough == b.strikethrough && a.reverse == b.reverse;
}

void needsOf(const Row& row, Target target, std::vector<CellNeeds>& needs) {
    needs.assign(row.size(), CellNeeds{});
    for (std::size_t i = 0; i < row.size(); ++i) {
        const Cell& c = row[i];
        CellNeeds& n = needs[i];
        if (i > 0 && alike(row[i - 1], c)) { // as in runs of art: the same needs again
            n = needs[i - 1];
            n.alikeBefore = true;
            needs[i - 1].nextDigit = n.follow == Follow::Digit;
            needs[i - 1].nextHex = isHex(n.bytes[0]);
            continue;
        }
        n.byteCount = bytesOf(c.ch, target, n.bytes);
        const char first = n.bytes[0];
        n.follow = first >= '0' && first <= '9' ? Follow::Digit
                   : first == ','               ? Follow::Comma
                                                : Follow::Other;
        if (i > 0) {
            needs[i - 1].nextDigit = n.follow == Follow::Digit;
            needs[i - 1].nextHex = isHex(first);
        }
        const bool space = c.ch == U' ';
        n.toggles = static_cast<std::uint8_t>((c.bold ? Bold : 0) | (c.italics ? Italics : 0) |
                                              (c.underline ? Underline : 0) |
                                              (c.strikethrough ? Strike : 0));
        n.freeBits = space ? (Bold | Italics) : 0;
        n.reverse = c.reverse;
        n.toggles &= static_cast<std::uint8_t>(~n.freeBits);
        addWays(n, c, !space || c.underline || c.strikethrough);
    }
    fillLookahead(needs);
}

} // namespace vextil::irc::writing
