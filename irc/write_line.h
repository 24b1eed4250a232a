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

// Characters that are controls (below U+0020, U+007F, U+0080-U+009F) cannot be written as
// themselves; a cell that shows such a reverse letter should hold the letter itself with
// reverse on the default colours, which writes and reads back the same look.
//
// Cp1252 target: the bytes must be read back with Decoding::Cp1252 (the document's own
// encoding), since a line of Windows-1252 bytes may happen to be valid UTF-8; the line check
// reports such lines as clients will read them differently.
std::string writeLine(const Row& row, Target target);

} // namespace vextil::irc
