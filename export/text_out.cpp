#include "export/text_out.h"

#include "text/utf8.h"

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
    // Not through QString: it would take a detour through UTF-16 for every cell.
    char bytes[4];
    out.append(bytes, text::utf8::encodeInto(ch, bytes));
}

void appendHex(QByteArray& out, std::uint32_t rrggbb) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int shift = 20; shift >= 0; shift -= 4)
        out.append(kDigits[(rrggbb >> shift) & 0xFu]);
}

} // namespace vextil::exporting
