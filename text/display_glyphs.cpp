#include "text/display_glyphs.h"

#include "text/cp1252.h"

#include <array>

namespace vextil::text::glyphs {

namespace {

// Code page 437 pictures for 0x00..0x1F. Where code page 437 draws a character that
// Windows-1252 also has (the bullet at 0x07, the pilcrow at 0x14 and the section sign at 0x15),
// another symbol stands in, so that no two bytes look alike.
constexpr std::array<char16_t, 32> kControls = {
    0x2205, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2219, // 00..07
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C, // 08..0F
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x2310, 0x2319, 0x25AC, 0x21A8, // 10..17
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, // 18..1F
};

constexpr char16_t kDelete = 0x25A0;     // black square: the Squares menu draws with it
constexpr char16_t kSoftHyphen = 0x2010; // the real one draws with no width

// The undefined bytes have no glyph of their own.
constexpr char16_t glyphForUndefined(std::uint8_t b) {
    switch (b) {
    case 0x81:
        return 0x25A1;
    case 0x8D:
        return 0x25AB;
    case 0x8F:
        return 0x25AD;
    case 0x90:
        return 0x25AE;
    case 0x9D:
        return 0x25AF;
    default:
        return 0;
    }
}

struct Tables {
    std::array<char16_t, 256> glyph{};
    std::array<std::int16_t, 65536> byte{};
    Tables() {
        byte.fill(-1);
        for (int b = 0; b < 256; ++b) {
            const auto u = static_cast<std::uint8_t>(b);
            char16_t g;
            if (b < 0x20)
                g = kControls[b];
            else if (b == 0x7F)
                g = kDelete;
            else if (b == 0xAD)
                g = kSoftHyphen;
            else if (char16_t undefined = glyphForUndefined(u))
                g = undefined;
            else
                g = cp1252::toUnicode(u);
            glyph[b] = g;
            byte[g] = static_cast<std::int16_t>(b);
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

} // namespace

char16_t forByte(std::uint8_t byte) {
    return tables().glyph[byte];
}

int byteOf(char16_t glyph) {
    return tables().byte[glyph];
}

QString fromBytes(std::string_view bytes) {
    const Tables& t = tables();
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* d = out.data();
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        if (b == '\r' && i + 1 < n && bytes[i + 1] == '\n') {
            *d++ = QLatin1Char('\n');
            ++i;
        } else {
            *d++ = QChar(t.glyph[b]);
        }
    }
    out.truncate(d - out.constData());
    return out;
}

std::string toBytes(QStringView text) {
    const Tables& t = tables();
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()) + 64);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\n' || u == QChar::ParagraphSeparator) {
            out.push_back('\r');
            out.push_back('\n');
        } else {
            const int b = t.byte[u];
            out.push_back(static_cast<char>(b < 0 ? '?' : b));
        }
    }
    return out;
}

} // namespace vextil::text::glyphs
