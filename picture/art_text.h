#pragma once

#include "irc/cell.h"
#include "irc/write_line.h"
#include "picture/convert.h"

#include <functional>
#include <string>
#include <vector>

namespace vextil::picture {

// Whole cells are plain spaces, which a Windows-1252 document holds; block elements need UTF-8.
irc::Target targetFor(CellKind kind);

// Each row as the shortest bytes that show it (irc::writeLine).
std::vector<std::string> writeArt(const std::vector<irc::Row>& rows, irc::Target target);

// The art lines joined by a line break, with no break after the last.
std::string joinLines(const std::vector<std::string>& lines, std::string_view lineBreak);

// Cell rows that keep a picture's aspect at `widthCells` cells of cellWidth x cellHeight
// pixels (cells are taller than wide); at least one.
int cellRowsFor(int pictureWidth, int pictureHeight, int widthCells, int cellWidth, int cellHeight);

// The widest width in 1..maxWidth at which every line that `linesAt(width)` makes is at most
// `limit` bytes; 1 when none is. The byte count grows with the width nearly but not strictly,
// so the widest found by halving is checked and stepped down from.
int widestFitting(int maxWidth, int limit,
                  const std::function<std::vector<std::string>(int width)>& linesAt);

} // namespace vextil::picture
