#pragma once

#include "text/document_format.h"

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

// How the bytes of a document look on screen and travel to and from other programs.
namespace vextil::textbuf {

// The characters shown for the bytes of one line (no line break in it): in Windows-1252 the
// glyph of every byte (editor/display_glyphs.h); in UTF-8 each character as itself, control
// codes as their glyphs, and U+FFFD for a malformed one. A character that starts with F0..F4
// always takes two UTF-16 units, so that offsets agree with the document's text units.
QString shownLine(std::string_view bytes, text::Encoding encoding);

// The same for a whole stretch of the document, each line break shown as '\n'.
QString shownText(std::string_view bytes, text::DocumentFormat format);

// The other way: shown text back to bytes ('\n' to the document's line break, a glyph to its
// byte, any other character as itself in UTF-8 or through Windows-1252).
std::string bytesFromShown(QStringView shown, text::DocumentFormat format);

// The character a document character stands for, for word boundaries: the real character
// (the control codes as themselves), U+FFFD when malformed.
char32_t characterOf(std::string_view bytes, text::Encoding encoding);

// Text that comes in from outside (typed, pasted, dropped) as document bytes: through
// Windows-1252 ('?' where it has no byte), or as UTF-8. Line breaks keep their bytes.
std::string bytesFromOutside(QStringView text, text::Encoding encoding);
// The same for a document of that format: in an LF document a CR LF pair becomes the LF that
// breaks its lines.
std::string bytesFromOutside(QStringView text, text::DocumentFormat format);

// Document bytes as the characters they are, for the clipboard and drags: control codes and
// line breaks included, so that a paste into an IRC client carries the codes.
QString textForOutside(std::string_view bytes, text::Encoding encoding);

} // namespace vextil::textbuf
