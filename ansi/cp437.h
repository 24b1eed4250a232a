#pragma once

#include <cstdint>
#include <optional>

// The IBM PC's code page 437 as the ANSI scene draws it: every byte is a glyph, the ones below
// 0x20 and 0x7F included (faces, suits, arrows), so that art keeps its pictures.
namespace vextil::ansi {

// The character byte `b` shows. 0x00 shows as a space, 0xFF as a no-break space.
char32_t cp437ToUnicode(std::uint8_t b);

// The byte that shows `c`, if any. A space gives 0x20 (never 0x00).
std::optional<std::uint8_t> unicodeToCp437(char32_t c);

} // namespace vextil::ansi
