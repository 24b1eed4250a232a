/*
 * Works out which places a tool touches and edits the cells there. The geometry functions turn
 * points into lists of places without looking at the canvas, so their results can lie outside the
 * document; a Painter then applies an edit to each place and its mirror images. Lines and outlines
 * share one stamping step that widens them to the brush. The fill differs: it reads the canvas to
 * find its region, and returns the places without changing a cell.
 */
#include "paint/strokes.h"

#include "irc/same_look.h"
#include "paint/mirror_chars.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>

namespace vextil::paint {

// The place goes in first and unchecked; an image is added if its line and column are not negative
// and its position is not yet listed. On an axis the image falls on the place itself, which keeps
// its unflipped entry, so a character typed there is not turned.
std::vector<Mirror::Image> Mirror::flippedImages(Pos p) const {
    std::vector<Image> out{{p, false, false}};
    auto add = [&out](Pos q, bool across, bool upDown) {
        const bool seen =
            std::any_of(out.begin(), out.end(), [q](const Image& i) { return i.pos == q; });
        if (q.line >= 0 && q.column >= 0 && !seen)
            out.push_back({q, across, upDown});
    };
    // In a width of 10, column 3 maps to 6. A column past the width, such as 12, gives -3, which
    // add drops.
    const int mc = width - 1 - p.column;
    const int ml = height - 1 - p.line;
    if (columns)
        add({p.line, mc}, true, false);
    if (lines)
        add({ml, p.column}, false, true);
    if (columns && lines)
        add({ml, mc}, true, true);
    return out;
}

std::vector<Pos> Mirror::images(Pos p) const {
    std::vector<Pos> out;
    for (const Image& i : flippedImages(p))
        out.push_back(i.pos);
    return out;
}

irc::Cell withBackground(const irc::Cell& before, const irc::Colour& background) {
    irc::Cell c = before;
    (c.reverse ? c.fg : c.bg) = background;
    return c;
}

// Each image's edit starts from that image's own cell, so an edit that keeps the character keeps
// whatever each image had.
void Painter::put(Pos p, const CellEdit& edit) {
    if (!mirror_.columns && !mirror_.lines) {
        canvas_.set(p, edit(canvas_.cell(p)));
        return;
    }
    for (const Mirror::Image& q : mirror_.flippedImages(p))
        canvas_.set(q.pos, edit(canvas_.cell(q.pos)));
}

void Painter::putCharacter(Pos p, const irc::Cell& cell) {
    for (const Mirror::Image& i : mirror_.flippedImages(p)) {
        // A fresh copy for each image, so that one image's flip does not carry over to the next;
        // the diagonal image takes both flips.
        irc::Cell c = cell;
        if (i.across)
            c.ch = mirrored(c.ch, Flip::Horizontal);
        if (i.upDown)
            c.ch = mirrored(c.ch, Flip::Vertical);
        canvas_.set(i.pos, c);
    }
}

void Painter::put(const std::vector<Pos>& places, const CellEdit& edit) {
    for (const Pos& p : places)
        put(p, edit);
}

const std::vector<int>& brushSizes() {
    static const std::vector<int> sizes = {1, 2, 3, 5, 9};
    return sizes;
}

// lower_bound needs the sizes in ascending order. The clamp holds the ends: 9 stepped up by one
// has index 5, which is brought back to 4, and stays 9.
int nextBrushSize(int size, int step) {
    const std::vector<int>& s = brushSizes();
    auto it = std::lower_bound(s.begin(), s.end(), size);
    int i = static_cast<int>(it - s.begin()) + step;
    i = std::clamp(i, 0, static_cast<int>(s.size()) - 1);
    return s[static_cast<std::size_t>(i)];
}

std::vector<Pos> square(Pos p, int size) {
    std::vector<Pos> out;
    // The minus applies before the division, which rounds toward zero: size 5 runs from -2 to 2,
    // size 2 from 0 to 1.
    const int from = -(size - 1) / 2;
    for (int dl = from; dl < from + size; ++dl)
        for (int dc = from; dc < from + size; ++dc)
            out.push_back({p.line + dl, p.column + dc});
    return out;
}

std::vector<Pos> linePlaces(Pos a, Pos b) {
    std::vector<Pos> out;
    const int dx = std::abs(b.column - a.column);
    const int dy = -std::abs(b.line - a.line);
    const int sx = a.column < b.column ? 1 : -1;
    const int sy = a.line < b.line ? 1 : -1;
    int err = dx + dy;
    Pos p = a;
    while (true) {
        out.push_back(p);
        if (p == b)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            p.column += sx;
        }
        if (e2 <= dx) {
            err += dx;
            p.line += sy;
        }
    }
    return out;
}

namespace {

std::vector<Pos> stampedInSet(const std::vector<Pos>& centres, int size) {
    std::set<std::pair<int, int>> seen;
    std::vector<Pos> out;
    for (const Pos& c : centres) {
        for (const Pos& q : square(c, size)) {
            if (seen.insert({q.line, q.column}).second)
                out.push_back(q);
        }
    }
    return out;
}

// Each place once, in the order the squares reach it. The places met are marked in a map of
// the area the squares cover: a set of them took a twentieth of a move of the brush of size 9.
// An area too large for a map (a jump across a huge document) takes the set.
std::vector<Pos> stamped(const std::vector<Pos>& centres, int size) {
    // A brush of size 1 returns the centres as they are, repeats included, so callers must pass
    // each centre once.
    if (size <= 1 || centres.empty())
        return centres;
    constexpr std::int64_t kLargestMap = std::int64_t{1} << 22;
    const auto [top, bottom] = std::minmax_element(
        centres.begin(), centres.end(), [](const Pos& a, const Pos& b) { return a.line < b.line; });
    const auto [left, right] =
        std::minmax_element(centres.begin(), centres.end(),
                            [](const Pos& a, const Pos& b) { return a.column < b.column; });
    // In 64 bits from the first subtraction, so that centres far apart do not overflow int before
    // the size test.
    const std::int64_t width = std::int64_t{right->column} - left->column + size;
    const std::int64_t height = std::int64_t{bottom->line} - top->line + size;
    if (width * height > kLargestMap)
        return stampedInSet(centres, size);
    // Every square's places lie within size - 1 of its centre.
    const Pos origin{top->line - size, left->column - size};
    // A margin of one brush size on each side keeps the index in range. Centres in columns 10 to
    // 12 with size 3 give width 5 and stride 11: the map spans columns 7 to 17, the squares 9 to
    // 13.
    const std::int64_t stride = width + 2 * size;
    std::vector<char> seen(static_cast<std::size_t>(stride * (height + 2 * size)), 0);
    std::vector<Pos> out;
    for (const Pos& c : centres) {
        for (const Pos& q : square(c, size)) {
            char& s = seen[static_cast<std::size_t>((q.line - origin.line) * stride +
                                                    (q.column - origin.column))];
            if (!s) {
                s = 1;
                out.push_back(q);
            }
        }
    }
    return out;
}

} // namespace

std::vector<Pos> brushLine(Pos a, Pos b, int size) {
    return stamped(linePlaces(a, b), size);
}

std::vector<Pos> rectanglePlaces(Pos a, Pos b, int size, bool filled) {
    const int l0 = std::min(a.line, b.line);
    const int l1 = std::max(a.line, b.line);
    const int c0 = std::min(a.column, b.column);
    const int c1 = std::max(a.column, b.column);
    std::vector<Pos> out;
    // A filled rectangle ends exactly at its corners; the brush size plays no part.
    if (filled) {
        for (int l = l0; l <= l1; ++l)
            for (int c = c0; c <= c1; ++c)
                out.push_back({l, c});
        return out;
    }
    // The outline's cells, then the brush around each, as a stroke along the four sides.
    std::vector<Pos> outline;
    for (int c = c0; c <= c1; ++c) {
        outline.push_back({l0, c});
        // In a rectangle one line high both edges are the same cells; adding them twice would
        // leave repeats, which stamped does not remove at size 1.
        if (l1 != l0)
            outline.push_back({l1, c});
    }
    for (int l = l0 + 1; l < l1; ++l) {
        outline.push_back({l, c0});
        if (c1 != c0)
            outline.push_back({l, c1});
    }
    return stamped(outline, size);
}

namespace {

struct ShownColours {
    irc::Colour fg;
    irc::Colour bg;
};
ShownColours shown(const irc::Cell& c) {
    return c.reverse ? ShownColours{c.bg, c.fg} : ShownColours{c.fg, c.bg};
}

} // namespace

bool looksAlike(const irc::Cell& a, const irc::Cell& b) {
    const ShownColours sa = shown(a);
    const ShownColours sb = shown(b);
    // Reverse of the default colours is not the same as the defaults: compare the reverse too
    // where both are default.
    const bool bgSame = sa.bg == sb.bg && (!sa.bg.isDefault() || a.reverse == b.reverse);
    if (!bgSame || a.ch != b.ch)
        return false;
    // A foreground counts as soon as it shows in either cell; hidden in both, it may differ
    // without splitting the region.
    const bool fgShows = irc::foregroundShows(a) || irc::foregroundShows(b);
    return !fgShows || sa.fg == sb.fg;
}

std::vector<Pos> fillRegion(Canvas& canvas, Pos start, int width, int lineCount) {
    std::vector<Pos> region;
    if (start.line < 0 || start.line >= lineCount || start.column < 0 || start.column >= width)
        return region;
    if (!canvas.paintable(start.line)) {
        canvas.noteSkipped(start.line);
        return region;
    }
    // Scanlines over the rows themselves: a run of alike cells is found, taken and its
    // neighbours above and below looked at once, without a lookup of the line per cell.
    const irc::Cell seed = canvas.cell(start);
    const irc::Cell blank;
    const auto w = static_cast<std::size_t>(width);
    std::vector<bool> visited(w * static_cast<std::size_t>(lineCount), false);
    std::vector<char> lineOk(static_cast<std::size_t>(lineCount), -1);
    auto usable = [&](int line) {
        char& ok = lineOk[static_cast<std::size_t>(line)];
        if (ok < 0) {
            ok = canvas.paintable(line) ? 1 : 0;
            canvas.noteSkipped(line);
        }
        return ok == 1;
    };
    auto alike = [&](const irc::Row& row, int column) {
        // Columns past a row's end compare as a default cell, so a fill can run beyond a short
        // line out to the full width.
        const auto c = static_cast<std::size_t>(column);
        return looksAlike(c < row.size() ? row[c] : blank, seed);
    };
    auto at = [w](int line, int column) {
        return static_cast<std::size_t>(line) * w + static_cast<std::size_t>(column);
    };
    std::vector<Pos> stack{start};
    while (!stack.empty()) {
        const Pos p = stack.back();
        stack.pop_back();
        const irc::Row& row = canvas.row(p.line);
        // A place can be stacked from the runs above and below it, and be taken before its turn
        // comes.
        if (visited[at(p.line, p.column)] || !alike(row, p.column))
            continue;
        int left = p.column;
        while (left > 0 && !visited[at(p.line, left - 1)] && alike(row, left - 1))
            --left;
        int right = p.column;
        while (right + 1 < width && !visited[at(p.line, right + 1)] && alike(row, right + 1))
            ++right;
        for (int c = left; c <= right; ++c) {
            visited[at(p.line, c)] = true;
            region.push_back({p.line, c});
        }
        for (const int next : {p.line - 1, p.line + 1}) {
            if (next < 0 || next >= lineCount || !usable(next))
                continue;
            const irc::Row& other = canvas.row(next);
            // One seed for each run of alike cells that touches the run taken.
            bool inRun = false;
            for (int c = left; c <= right; ++c) {
                // A run in columns 2 to 8 next to alike cells at 1 to 3 and 6 to 9 stacks seeds at
                // 2 and 6; the first widens back to column 1 when popped. Looking at just the
                // run's own columns keeps diagonal neighbours out.
                const bool take = !visited[at(next, c)] && alike(other, c);
                if (take && !inRun)
                    stack.push_back({next, c});
                inRun = take;
            }
        }
    }
    return region;
}

} // namespace vextil::paint
