#pragma once

#include "irc/cell.h"

#include <string>

// Writing a row of cells as the shortest line of bytes that reads back (readLine) as cells that
// look the same (sameLook). Codes are written only where something visible changes.
namespace vextil::irc {

enum class Target {
    Utf8,   // characters as UTF-8
    Cp1252, // characters as Windows-1252 bytes; the caller guarantees each one has a byte
};

// What the writer may use: 02 1D 1F 1E 16 toggles, 0F, 03 with colour numbers (below 10 in
// one digit unless the next byte is a digit), a bare 03 (never before "," and a digit, which one
// client reads as a background), 04 for hex colours only, and 02 02 where a comma would otherwise
// be read into the code before it. Reverse is also used as a way to exchange colours when that is
// shorter (see same_look.h). Among writings of the same length, the one that keeps each cell's
// own reverse is preferred.
//
// Characters are written as themselves. Controls (below U+0020, U+007F, U+0080-U+009F) cannot
// be: a cell that shows such a reverse letter holds the letter itself with reverse on the
// default colours, which writes and reads back the same look.
//
// Cp1252 target: the bytes are meant to be read back with Decoding::Cp1252 (the document's own
// encoding). A line of Windows-1252 bytes may happen to be valid UTF-8, which clients read as
// UTF-8: the line check reports such lines; writing does not change the characters to avoid it.
std::string writeLine(const Row& row, Target target);

} // namespace vextil::irc
