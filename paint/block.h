#pragma once

#include "paint/canvas.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A rectangle of cells taken out of the art (the Select tool) and the clipboard forms of it.
namespace vextil::paint {

struct CellRect {
    Pos topLeft;
    int width = 0;
    int height = 0;

    static CellRect spanning(Pos a, Pos b);
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool contains(Pos p) const;
    CellRect moved(int lines, int columns) const;
    friend bool operator==(const CellRect&, const CellRect&) = default;
};

// Rows of equal width; places past a document row's end are default spaces.
struct Block {
    std::vector<irc::Row> rows;
    int width() const { return rows.empty() ? 0 : static_cast<int>(rows.front().size()); }
    int height() const { return static_cast<int>(rows.size()); }
};

Block copyBlock(Canvas& canvas, const CellRect& rect);
// Default spaces over the rectangle.
void clearRect(Canvas& canvas, const CellRect& rect);
// Every cell of the block onto the canvas, its top-left cell at `at`.
void placeBlock(Canvas& canvas, const Block& block, Pos at);
// The block's cells that show something onto the canvas; its default cells leave the canvas's
// cells as they are (a brush made from a selection).
void stampBlock(Canvas& canvas, const Block& block, Pos at);
// The rectangle's content one step (or more) away; the place it leaves becomes default spaces.
void moveRect(Canvas& canvas, const CellRect& rect, int lines, int columns);

// The block as IRC text (UTF-8), one line per row, LF between rows: it pastes into an IRC client
// as the art. A row of nothing but default cells is one space, so that it is still sent.
std::string blockToIrc(const Block& block);
// IRC text (UTF-8; CR LF, LF or CR between lines) read back as a block, rows padded to the
// widest with default spaces.
Block blockFromIrc(std::string_view utf8);

// The colours HTML is written with in place of the client's defaults.
struct HtmlColours {
    std::uint32_t foreground = 0x000000;
    std::uint32_t background = 0xFFFFFF;
};
// The block as an HTML fragment: a <pre> of spans, one span per run of like cells.
std::string blockToHtml(const Block& block, HtmlColours defaults = {});

} // namespace vextil::paint
