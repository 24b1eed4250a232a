#pragma once

#include "irc/cell.h"
#include "irc/read_line.h"

#include <cstdint>
#include <string_view>

namespace vextil::art {

// What a document line shows in the art view: a line beginning with "/say " (or "/me ", either
// in any case) shows what the channel sees, the text after it ("* nick text" for "/me", as
// clients show an action); a line with another IRC command is read as it is but shown dimmed,
// as not art.
struct ShownLine {
    irc::Row row;
    bool dimmed = false;
    // Bytes of the line in front of what the row was read from ("/say " is five).
    std::uint32_t prefixBytes = 0;
};

// The lines the art window shows of a document of `lineCount` lines whose last line holds
// `lastLineLength` bytes: a final line break ends the last line rather than starting an empty
// one, so the empty line after it is not shown (nor exported, nor played).
int shownLineCount(int lineCount, std::int64_t lastLineLength);

enum class LineKind : std::uint8_t { Art, Say, Action, Command };
LineKind lineKind(std::string_view line);

// Read as clients read it (UTF-8 when valid, else Windows-1252) unless a decoding is forced:
// a UTF-8 document's lines are read as UTF-8.
// `nick` is the sender's, shown in front of an action.
ShownLine showLine(std::string_view line, irc::Decoding decoding = irc::Decoding::Auto,
                   std::string_view nick = {});

// The column of the cell that the byte at `offset` of the line draws, or that the caret in front
// of it stands in: a code byte (which takes no cell) gives the next cell; a byte at or past the
// end gives the column after the last cell.
int columnOfByte(const ShownLine& line, std::uint32_t offset);
// The line offset of the first byte of the cell at `column`; past the last cell, `lineLength`.
std::uint32_t byteOfColumn(const ShownLine& line, int column, std::uint32_t lineLength);

} // namespace vextil::art
