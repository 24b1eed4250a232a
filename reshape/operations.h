#pragma once

#include "paint/block.h"
#include "paint/mirror_chars.h"
#include "reshape/art_lines.h"

#include <optional>
#include <string>

// The canvas operations of the art window over the whole art: each changes the cells (and the
// lines) of an ArtLines, whose changes() are then written back as one undo step. Lines left
// alone (IRC commands, sample variables, bytes no cell gives back) keep their bytes: they move
// as whole lines where lines move, and an operation that would change their cells leaves them
// as they are and names them in `skipped`.
namespace vextil::reshape {

struct Outcome {
    // Why nothing was done; empty when the operation went ahead.
    std::string refused;
    // Lines (numbered as before the operation) whose cells it left as they were.
    std::vector<int> skipped;
};

// Whether a size would cut cells that show something (or a line left alone).
bool sizeCutsArt(const ArtLines& art, int width, int height);
// Cuts every line to `width` cells and the art to `height` lines, or adds blank lines up to
// it; a line that is wider is cut, a narrower one is not padded (nothing is written for the
// cells it lacks).
Outcome resize(ArtLines& art, int width, int height);

// A blank line in front of `line` (behind the last for lineCount()); the rest moves down.
Outcome insertRow(ArtLines& art, int line);
Outcome deleteRow(ArtLines& art, int line);
// A default cell in front of `column` on every line that reaches it; the rest moves right.
Outcome insertColumn(ArtLines& art, int column);
Outcome deleteColumn(ArtLines& art, int column);

// Keeps the cells of the rectangle only, its top-left cell becoming the art's first.
Outcome crop(ArtLines& art, const paint::CellRect& rect);
// Drops the default cells at every line's end and the blank lines at the art's end (one line
// stays).
Outcome trim(ArtLines& art);

// Mirrors the rectangle's cells (the whole art when none is given) and their characters. A
// vertical flip of the whole art reverses the lines, those left alone moving whole; within a
// rectangle it is refused when the rectangle holds a line left alone.
Outcome flip(ArtLines& art, paint::Flip flip, std::optional<paint::CellRect> rect = {});
Outcome rotate180(ArtLines& art, std::optional<paint::CellRect> rect = {});

// The whole art as a rectangle: every line, the widest line's columns.
paint::CellRect wholeArt(const ArtLines& art);

} // namespace vextil::reshape
