/*
 * Moves rectangles of cells between a canvas and free-standing blocks, and turns blocks into
 * IRC-coded text or an HTML fragment. copyBlock and blockFromIrc both build blocks with rows of
 * equal width and zeroed byte fields, which placeBlock and stampBlock write back at a new
 * position. Writing follows each row's own length, so a block with uneven rows is handled too. The
 * HTML side resolves every cell to concrete colours first, then groups neighbours of the same
 * style.
 */
#include "paint/block.h"

#include "irc/same_look.h"

#include "irc/palette.h"
#include "irc/read_line.h"
#include "irc/write_line.h"
#include "text/utf8.h"

#include <algorithm>
#include <cstdio>

namespace vextil::paint {

// The corners may come in either order and both belong to the rectangle: columns 7 and 3 give left
// 3 and width 5, and a position paired with itself gives 1 by 1.
CellRect CellRect::spanning(Pos a, Pos b) {
    const Pos tl{std::min(a.line, b.line), std::min(a.column, b.column)};
    return {tl, std::abs(a.column - b.column) + 1, std::abs(a.line - b.line) + 1};
}

// The far edges are exclusive: left 3 with width 5 holds columns 3 to 7, and a width or height of
// 0 holds nothing.
bool CellRect::contains(Pos p) const {
    return p.line >= topLeft.line && p.line < topLeft.line + height && p.column >= topLeft.column &&
           p.column < topLeft.column + width;
}

CellRect CellRect::moved(int lines, int columns) const {
    return {{topLeft.line + lines, topLeft.column + columns}, width, height};
}

Block copyBlock(Canvas& canvas, const CellRect& rect) {
    Block b;
    for (int l = 0; l < rect.height; ++l) {
        irc::Row row;
        for (int c = 0; c < rect.width; ++c) {
            irc::Cell cell = canvas.cell({rect.topLeft.line + l, rect.topLeft.column + c});
            cell.byteStart = cell.byteLength = 0;
            row.push_back(cell);
        }
        b.rows.push_back(std::move(row));
    }
    return b;
}

void clearRect(Canvas& canvas, const CellRect& rect) {
    for (int l = 0; l < rect.height; ++l)
        for (int c = 0; c < rect.width; ++c)
            canvas.set({rect.topLeft.line + l, rect.topLeft.column + c}, irc::Cell{});
}

// Blank cells overwrite what lies beneath, unlike in stampBlock, which lets it show through.
void placeBlock(Canvas& canvas, const Block& block, Pos at) {
    for (int l = 0; l < block.height(); ++l) {
        const irc::Row& row = block.rows[static_cast<std::size_t>(l)];
        for (int c = 0; c < static_cast<int>(row.size()); ++c)
            canvas.set({at.line + l, at.column + c}, row[static_cast<std::size_t>(c)]);
    }
}

void stampBlock(Canvas& canvas, const Block& block, Pos at) {
    const irc::Cell blank;
    for (int l = 0; l < block.height(); ++l) {
        const irc::Row& row = block.rows[static_cast<std::size_t>(l)];
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            const irc::Cell& cell = row[static_cast<std::size_t>(c)];
            if (!irc::sameLook(cell, blank))
                canvas.set({at.line + l, at.column + c}, cell);
        }
    }
}

void moveRect(Canvas& canvas, const CellRect& rect, int lines, int columns) {
    const Block b = copyBlock(canvas, rect);
    // The copy must be complete before this, and the clearing must come before the placing: moving
    // columns 0-3 right by one lands on 1-4, and clearing last would wipe 1-3 again.
    clearRect(canvas, rect);
    placeBlock(canvas, b, {rect.topLeft.line + lines, rect.topLeft.column + columns});
}

std::string blockToIrc(const Block& block) {
    std::string out;
    for (std::size_t i = 0; i < block.rows.size(); ++i) {
        if (i)
            out += '\n';
        const irc::Row& row = block.rows[i];
        // A blank row becomes a single space whatever its width, so its line is not empty;
        // blockFromIrc pads rows back only to the widest one it reads.
        out += isBlank(row) ? std::string(" ") : irc::writeLine(row, irc::Target::Utf8);
    }
    return out;
}

Block blockFromIrc(std::string_view text) {
    Block b;
    std::size_t start = 0;
    // The <= lets empty text through once, giving one row.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        b.rows.push_back(irc::readLine(text.substr(start, end - start), irc::Decoding::Utf8));
        if (end == text.size())
            break;
        // CR LF counts as one line end, a lone CR or LF as one each, so two LFs in a row leave an
        // empty row between them.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (start == text.size())
            break; // a line end at the very end starts no line
    }
    std::size_t width = 0;
    for (const irc::Row& r : b.rows)
        width = std::max(width, r.size());
    for (irc::Row& r : b.rows) {
        for (irc::Cell& c : r)
            c.byteStart = c.byteLength = 0;
        // Short rows are filled with default cells to make the block rectangular.
        r.resize(width);
    }
    return b;
}

namespace {

std::uint32_t rgbOf(const irc::Colour& c, std::uint32_t fallback) {
    switch (c.kind) {
    case irc::Colour::Kind::Index:
        // Indexes from 99 up take the fallback just as Default does, so the palette is asked only
        // for 0 to 98.
        return c.value < 99 ? irc::rgbOf(static_cast<int>(c.value)) : fallback;
    case irc::Colour::Kind::Rgb:
        return c.value;
    case irc::Colour::Kind::Default:
        break;
    }
    return fallback;
}

std::string styleOf(const irc::Cell& c, const HtmlColours& d) {
    std::uint32_t fg = rgbOf(c.fg, d.foreground);
    std::uint32_t bg = rgbOf(c.bg, d.background);
    // Swapped only after the defaults are filled in, so a reversed cell without colours gets the
    // default background as its text colour.
    if (c.reverse)
        std::swap(fg, bg);
    char buf[64];
    std::snprintf(buf, sizeof buf, "color:#%06X;background-color:#%06X", fg, bg);
    std::string s = buf;
    if (c.bold)
        s += ";font-weight:bold";
    if (c.italics)
        s += ";font-style:italic";
    // Both lines must share one text-decoration value, since a second declaration would override
    // the first.
    if (c.underline || c.strikethrough)
        s += std::string(";text-decoration:") + (c.underline ? "underline" : "") +
             (c.underline && c.strikethrough ? " " : "") + (c.strikethrough ? "line-through" : "");
    return s;
}

// A character of the fragment: as UTF-8, the three that HTML reads as markup escaped.
void appendHtmlCharacter(std::string& out, char32_t ch) {
    switch (ch) {
    case U'&':
        out += "&amp;";
        return;
    case U'<':
        out += "&lt;";
        return;
    case U'>':
        out += "&gt;";
        return;
    default:
        break;
    }
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(text::utf8::encodeInto(ch, bytes)));
}

} // namespace

std::string blockToHtml(const Block& block, HtmlColours defaults) {
    std::string out = "<pre style=\"font-family:monospace;line-height:1\">";
    for (std::size_t i = 0; i < block.rows.size(); ++i) {
        if (i)
            out += '\n';
        // Empty means no span is open; styleOf never returns an empty string, so a row's first
        // cell always opens one. Cells styled A, A, B give two spans, and none runs across a line
        // break.
        std::string open;
        for (const irc::Cell& c : block.rows[i]) {
            const std::string style = styleOf(c, defaults);
            if (style != open) {
                if (!open.empty())
                    out += "</span>";
                out += "<span style=\"" + style + "\">";
                open = style;
            }
            appendHtmlCharacter(out, c.ch);
        }
        if (!open.empty())
            out += "</span>";
    }
    out += "</pre>";
    return out;
}

} // namespace vextil::paint
