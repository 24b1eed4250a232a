#include "paint/charset.h"

#include "text/cp1252.h"

namespace vextil::paint {

bool canHold(Charset charset, char32_t ch) {
    // Controls cannot be written as themselves in either (they would read as codes or breaks).
    if (ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch <= 0x9F))
        return false;
    if (charset == Charset::Utf8)
        return ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF);
    return ch <= 0xFFFF && text::cp1252::fromUnicode(static_cast<char16_t>(ch)).has_value();
}

irc::Decoding decodingOf(Charset charset) {
    return charset == Charset::Utf8 ? irc::Decoding::Utf8 : irc::Decoding::Cp1252;
}

irc::Target targetOf(Charset charset) {
    return charset == Charset::Utf8 ? irc::Target::Utf8 : irc::Target::Cp1252;
}

} // namespace vextil::paint
