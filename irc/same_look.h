#pragma once

#include "irc/cell.h"

// Whether two cells look the same on a client's screen. A cell shows:
// - its character;
// - its shown colours: foreground and background, exchanged when reverse is on (so a reversed
//   cell looks the same as one with the colours swapped, except that the client's default
//   foreground and default background are different colours and stay so when exchanged);
// - its shown background always; its shown foreground only if the character is not a plain
//   space (U+0020) or it carries an underline or strikethrough, which draw in that colour;
// - underline and strikethrough always (on a space too);
// - bold and italics only on a character other than a plain space.
// Colour 99 is read as the default already, so Colour values compare directly. Byte positions
// are ignored.
namespace vextil::irc {

bool sameLook(const Cell& a, const Cell& b);
bool sameLook(const Row& a, const Row& b);

// Whether the cell's foreground shows at all (see above); writing may choose it freely if not.
bool foregroundShows(const Cell& c);

} // namespace vextil::irc
