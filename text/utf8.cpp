#include "text/utf8.h"

#include "text/utf8_blocks.h"

namespace vextil::text::utf8 {

namespace {

bool continuation(std::string_view bytes, std::size_t i) {
    return i < bytes.size() && (static_cast<std::uint8_t>(bytes[i]) & 0xC0) == 0x80;
}

std::uint8_t at(std::string_view bytes, std::size_t i) {
    return static_cast<std::uint8_t>(bytes[i]);
}

} // namespace

int charLength(std::string_view bytes, std::size_t i) {
    if (i >= bytes.size())
        return 0;
    const std::uint8_t lead = at(bytes, i);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(bytes, i + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(bytes, i + 1) || !continuation(bytes, i + 2))
            return 0;
        const std::uint8_t second = at(bytes, i + 1);
        // E0 80..9F would be overlong; ED A0..BF a surrogate.
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(bytes, i + 1) || !continuation(bytes, i + 2) ||
            !continuation(bytes, i + 3))
            return 0;
        const std::uint8_t second = at(bytes, i + 1);
        // F0 80..8F would be overlong; F4 90.. past U+10FFFF.
        if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
            return 0;
        return 4;
    }
    return 0;
}

char32_t decodeAt(std::string_view bytes, std::size_t i, int length) {
    const std::uint8_t lead = at(bytes, i);
    if (length == 1)
        return lead;
    char32_t cp = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k)
        cp = (cp << 6) | (at(bytes, i + k) & 0x3F);
    return cp;
}

namespace {

// Character by character from `from`, which starts one.
std::size_t firstInvalidFrom(std::string_view bytes, std::size_t from) {
    std::size_t i = from;
    const std::size_t size = bytes.size();
    while (i < size) {
        const std::uint8_t lead = at(bytes, i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Block art is mostly three-byte characters whose second byte may be any continuation
        // byte (E1..EC, EE, EF): checked here without the full rules, which opening 8 MiB feels.
        if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && i + 2 < size &&
            (at(bytes, i + 1) & 0xC0) == 0x80 && (at(bytes, i + 2) & 0xC0) == 0x80) {
            i += 3;
            continue;
        }
        const int n = charLength(bytes, i);
        if (n == 0)
            return i;
        i += static_cast<std::size_t>(n);
    }
    return std::string_view::npos;
}

} // namespace

std::size_t firstInvalid(std::string_view bytes) {
    // Checked many bytes at a time where the processor can: opening 8 MiB of UTF-8 feels the
    // check. The stretch where something is wrong is then read character by character, from the
    // start of a character at most four bytes before it.
    const std::optional<std::size_t> stretch = firstSuspectStretch(bytes);
    if (!stretch)
        return firstInvalidFrom(bytes, 0);
    if (*stretch == std::string_view::npos)
        return std::string_view::npos;
    std::size_t from = *stretch >= 4 ? *stretch - 4 : 0;
    while (from < *stretch && !startsChar(at(bytes, from)))
        ++from;
    return firstInvalidFrom(bytes, from);
}

int encodeInto(char32_t cp, char out[4]) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

std::string encode(char32_t cp) {
    char bytes[4];
    return std::string(bytes, static_cast<std::size_t>(encodeInto(cp, bytes)));
}

std::size_t countChars(std::string_view bytes) {
    std::size_t n = 0;
    for (char c : bytes)
        n += startsChar(static_cast<std::uint8_t>(c)) ? 1 : 0;
    return n;
}

} // namespace vextil::text::utf8
