#pragma once

#include <QByteArray>

#include <cstdint>

namespace vextil::exporting {

// The character as a text export writes it: itself in UTF-8, except what no text file should
// carry (control characters, surrogates, values past U+10FFFF), which is written as U+FFFD.
void appendCharacter(QByteArray& out, char32_t ch);

// Two hex digits a byte, lower case: "rrggbb".
void appendHex(QByteArray& out, std::uint32_t rrggbb);

} // namespace vextil::exporting
