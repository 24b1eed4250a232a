#include "export/text_out.h"

#include <cstdint>

namespace vextil::exporting {

namespace {

bool writable(char32_t ch) {
    if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F))
        return false;
    return ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF);
}

} // namespace

void appendCharacter(QByteArray& out, char32_t ch) {
    if (!writable(ch))
        ch = U'\uFFFD';
    // Hand-written: QString would take a detour through UTF-16 for every cell.
    if (ch < 0x80) {
        out.append(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.append(static_cast<char>(0xC0 | (ch >> 6)));
        out.append(static_cast<char>(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out.append(static_cast<char>(0xE0 | (ch >> 12)));
        out.append(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out.append(static_cast<char>(0xF0 | (ch >> 18)));
        out.append(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
        out.append(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

void appendHex(QByteArray& out, std::uint32_t rrggbb) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int shift = 20; shift >= 0; shift -= 4)
        out.append(kDigits[(rrggbb >> shift) & 0xFu]);
}

} // namespace vextil::exporting
