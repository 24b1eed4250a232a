#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Strict UTF-8 as IRC clients test a line with it: no overlong forms, no surrogates, nothing
// past U+10FFFF.
namespace vextil::text::utf8 {

// The length of the well-formed character that starts at bytes[at], or 0 when none does.
int charLength(std::string_view bytes, std::size_t at);

// The code point of the well-formed character of `length` bytes at bytes[at].
char32_t decodeAt(std::string_view bytes, std::size_t at, int length);

// Where the first byte that starts no well-formed character stands; npos when the whole is valid.
std::size_t firstInvalid(std::string_view bytes);
inline bool isValid(std::string_view bytes) {
    return firstInvalid(bytes) == std::string_view::npos;
}

// Writes the 1 to 4 bytes of the code point into out and returns how many; no allocation, for
// writers that append character by character.
int encodeInto(char32_t codePoint, char out[4]);
std::string encode(char32_t codePoint);
inline int encodedLength(char32_t cp) {
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

// Bytes 80..BF continue a character; every other byte starts one.
inline bool startsChar(std::uint8_t byte) {
    return (byte & 0xC0) != 0x80;
}

// The number of characters in valid UTF-8.
std::size_t countChars(std::string_view bytes);

} // namespace vextil::text::utf8
