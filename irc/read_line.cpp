#include "irc/read_line.h"

#include "text/cp1252.h"
#include "text/utf8.h"

#include <cstdint>

namespace vextil::irc {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The length of the valid UTF-8 sequence at p and its code point, or 0 if there is none.
std::size_t utf8At(std::string_view s, std::size_t p, char32_t& cp) {
    const int len = text::utf8::charLength(s, p);
    if (len > 0)
        cp = text::utf8::decodeAt(s, p, len);
    return static_cast<std::size_t>(len);
}

// The running format is kept as a cell: its colours and attributes are what the next
// character gets.
using Format = Cell;

// The codes that turn one attribute on or off.
struct Toggle {
    char code;
    bool Format::*attribute;
};
constexpr Toggle kToggles[] = {{0x02, &Format::bold},
                               {0x1D, &Format::italics},
                               {0x1F, &Format::underline},
                               {0x1E, &Format::strikethrough},
                               {0x16, &Format::reverse}};

Colour numbered(int n) {
    return n == 99 ? Colour::none() : Colour::index(n);
}

// Up to two digits at p; returns how many were read.
std::size_t readNumber(std::string_view s, std::size_t p, int& n) {
    std::size_t k = 0;
    n = 0;
    while (k < 2 && p + k < s.size() && isDigit(s[p + k])) {
        n = n * 10 + (s[p + k] - '0');
        ++k;
    }
    return k;
}

// The 03 code at p; returns the bytes it takes.
std::size_t readColour(std::string_view s, std::size_t p, Format& f) {
    int n = 0;
    std::size_t q = p + 1;
    const std::size_t fgDigits = readNumber(s, q, n);
    if (fgDigits == 0) {
        f.fg = f.bg = Colour::none();
        return 1;
    }
    f.fg = numbered(n);
    q += fgDigits;
    if (q + 1 < s.size() && s[q] == ',' && isDigit(s[q + 1])) {
        q += 1 + readNumber(s, q + 1, n);
        f.bg = numbered(n);
    }
    return q - p;
}

bool readHex(std::string_view s, std::size_t p, std::uint32_t& v) {
    if (p + 6 > s.size())
        return false;
    v = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        const int h = hexValue(s[p + i]);
        if (h < 0)
            return false;
        v = v << 4 | static_cast<std::uint32_t>(h);
    }
    return true;
}

// The 04 code at p; returns the bytes it takes.
std::size_t readHexColour(std::string_view s, std::size_t p, Format& f) {
    std::uint32_t v = 0;
    if (!readHex(s, p + 1, v)) {
        f.fg = f.bg = Colour::none();
        return 1;
    }
    f.fg = Colour::rgb(v);
    if (p + 7 < s.size() && s[p + 7] == ',' && readHex(s, p + 8, v)) {
        f.bg = Colour::rgb(v);
        return 14;
    }
    return 7;
}

// A code at p changes the format and takes no cell; returns its length, or 0 if s[p] is none.
std::size_t readCode(std::string_view s, std::size_t p, Format& f) {
    for (const Toggle& t : kToggles) {
        if (s[p] == t.code) {
            f.*t.attribute = !(f.*t.attribute);
            return 1;
        }
    }
    switch (s[p]) {
    case 0x11:
        return 1; // monospace: every cell is fixed already
    case 0x7F:
        return 1;
    case 0x0F:
        f = Format{};
        return 1;
    case 0x03:
        return readColour(s, p, f);
    case 0x04:
        return readHexColour(s, p, f);
    default:
        return 0;
    }
}

Cell cellOf(char32_t ch, const Format& f) {
    Cell c = f;
    c.ch = ch;
    return c;
}

// A control character shows as a letter in reverse of the default colours, nothing else.
Cell controlCell(char32_t control) {
    Cell c;
    c.ch = control < 0x20 ? control + 0x40 : control - 0x80 + 0x40;
    c.reverse = true;
    return c;
}

// The character at p (not a code): its code point and byte count.
std::size_t characterAt(std::string_view s, std::size_t p, bool utf8, char32_t& ch) {
    if (utf8) {
        const std::size_t len = utf8At(s, p, ch);
        if (len > 0)
            return len;
        ch = kReplacement;
        return 1;
    }
    const auto b = static_cast<std::uint8_t>(s[p]);
    ch = text::cp1252::toUnicode(b);
    if (ch >= 0x80 && ch <= 0x9F)
        ch = kReplacement; // the five bytes the code page leaves undefined
    return 1;
}

} // namespace

bool isValidUtf8(std::string_view bytes) {
    return text::utf8::isValid(bytes);
}

Decoding decodingFor(std::string_view lineBytes) {
    return isValidUtf8(lineBytes) ? Decoding::Utf8 : Decoding::Cp1252;
}

Row readLine(std::string_view s, Decoding decoding) {
    const bool utf8 = (decoding == Decoding::Auto ? decodingFor(s) : decoding) == Decoding::Utf8;
    Row row;
    row.reserve(s.size());
    Format f;
    for (std::size_t p = 0; p < s.size();) {
        if (const std::size_t code = readCode(s, p, f)) {
            p += code;
            continue;
        }
        char32_t ch = 0;
        const std::size_t len = characterAt(s, p, utf8, ch);
        Cell c = (ch < 0x20 || (ch >= 0x80 && ch <= 0x9F)) ? controlCell(ch) : cellOf(ch, f);
        c.byteStart = static_cast<std::uint32_t>(p);
        c.byteLength = static_cast<std::uint32_t>(len);
        row.push_back(c);
        p += len;
    }
    return row;
}

} // namespace vextil::irc
