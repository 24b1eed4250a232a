#pragma once

#include "irc/cell.h"

#include <string_view>

// Reading one line of a message (the bytes between two line ends, without them) the way IRC
// clients show it: the formatting codes take no cell, every other character takes one.
namespace vextil::irc {

enum class Decoding {
    Auto,   // UTF-8 when the whole line is valid UTF-8, else Windows-1252, as clients do
    Utf8,   // always UTF-8; each byte of an invalid sequence shows as U+FFFD
    Cp1252, // always Windows-1252, byte by byte
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// The decoding Auto picks for these bytes (Utf8 or Cp1252).
Decoding decodingFor(std::string_view lineBytes);

// The cells a client shows for the line. Codes: 02 bold, 1D italics, 1F underline,
// 1E strikethrough, 16 reverse (toggles), 11 monospace (no effect), 0F plain, 03 colour number,
// 04 hex colour. 7F takes no cell. Other controls below 0x20 and C1 controls U+0080-U+009F show as
// chr(code + 0x40) in reverse of the default colours with no other attribute. The five bytes
// Windows-1252 leaves undefined (81 8D 8F 90 9D) show as U+FFFD. Spaces at the end are kept.
// Each cell's byteStart/byteLength give the bytes of its character.
Row readLine(std::string_view lineBytes, Decoding decoding = Decoding::Auto);

} // namespace vextil::irc
