#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <string>
#include <string_view>

// How document bytes appear in the editor's text box. Every byte but the CR LF pair is one
// glyph of one column: printable Windows-1252 characters as themselves, the control bytes as
// the classic code page 437 symbols (so the colour code 0x03 shows as a heart, bold 0x02 as a
// smiling face), 0x7F as a black square, and the bytes whose own character draws with no width
// or none at all (soft hyphen, the five undefined ones) as marks of their own. Only CR LF breaks
// a line; a lone CR or LF is a glyph like any other.
//
// The mapping is one to one, so the text box can hold the document and give back the same bytes.
namespace vextil::text::glyphs {

// The character the text box shows for a byte. Never '\n'.
char16_t forByte(std::uint8_t byte);

// The byte a shown character stands for; -1 when it is not one of the 256 glyphs.
int byteOf(char16_t glyph);

// A document as text-box text: CR LF becomes '\n', every other byte its glyph.
QString fromBytes(std::string_view bytes);

// Text-box text back to bytes: '\n' and U+2029 become CR LF, a glyph its byte; anything else
// (which the box never holds) becomes '?'.
std::string toBytes(QStringView text);

} // namespace vextil::text::glyphs
