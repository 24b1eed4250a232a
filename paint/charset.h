#pragma once

#include "irc/read_line.h"
#include "irc/write_line.h"

// The characters a document can hold, which decides how its lines are read and written when
// they are painted. Windows-1252 documents today; UTF-8 ones are a second value here.
namespace vextil::paint {

enum class Charset {
    Cp1252,
    Utf8,
};

bool canHold(Charset charset, char32_t ch);
// Painting reads a line in the document's own encoding (not as clients guess it), so that what
// it writes back holds the same characters.
irc::Decoding decodingOf(Charset charset);
irc::Target targetOf(Charset charset);

} // namespace vextil::paint
