/*
 * Draws a toilet font's text onto one growing canvas of cells. choose settles the mode once from
 * the layout numbers; Canvas::put then wraps if needed, has overlap measure how far the glyph may
 * slide left, enlarges the canvas, draws, and moves the pen on by the width less the overlap.
 * Measuring and drawing must use the same rules, since a refused join would write a 0. Hard blanks
 * count as visible until take, the last call, turns them into spaces.
 */
#include "banner/fig_layout.h"

#include <algorithm>
#include <cstring>

// toilet's way (through libcaca): each character is drawn onto a canvas as far left as the
// font's mode lets it go over what is already there; the layout numbers choose the mode as
// toilet reads them, which is not always as figlet does.
namespace vextil::banner {

namespace {

enum class Mode { Kern, Smush, None, Overlap };

struct Choice {
    Mode mode = Mode::Overlap;
    int rule = 0;
};

Choice choose(const FigFont& font) {
    const int full = font.fullLayout.value_or(0), old = font.oldLayout;
    Choice c;
    if (full & 0x3F)
        c.rule = full & 0x3F;
    else if (old > 0)
        c.rule = old;
    // Tested first, as -1 has all its low bits set and could pass the smushing test below. A font
    // that fits no case keeps Overlap, such as an old layout of 15 with no full layout.
    if (old == -1)
        c.mode = Mode::None;
    else if (old == 0 && (full & 0xC0) == 0x40)
        c.mode = Mode::Kern;
    else if ((old & 0x3F) && (full & 0x3F) && (full & 0x80))
        c = {Mode::Smush, full & 0x3F};
    else if (old == 0 && (full & 0xBF) == 0x80)
        c = {Mode::Smush, 0x3F};
    return c;
}

// toilet's six rules; 0 where none joins the two.
char32_t smush(char32_t a, char32_t b, int rule) {
    if ((rule & 0x01) && a == b && a != 0xA0)
        return b;
    if (a < 0x80 && b < 0x80) {
        static const char list[] = "|/\\[]{}()<>";
        const char* pa = std::strchr(list, int(a));
        const char* pb = std::strchr(list, int(b));
        if (rule & 0x02) {
            if (a == U'_' && pb)
                return b;
            if (b == U'_' && pa)
                return a;
        }
        if ((rule & 0x04) && pa && pb) {
            // The two signs of a pair share a class: '|' at place 0 gives 0, '/' and '\' at 1 and
            // 2 give 1, '(' at 7 gives 4. The higher class wins.
            const long ca = (pa + 1 - list) / 2, cb = (pb + 1 - list) / 2;
            if (ca < cb)
                return b;
            if (ca > cb)
                return a;
        }
        if (rule & 0x08) {
            // Either order of a pair gives the same product: 123 * 125, 91 * 93 or 40 * 41. The
            // last is also 20 * 82, so its sum must be 81.
            const auto s = std::uint16_t(a + b), p = std::uint16_t(a * b);
            if (p == 15375 || p == 8463 || (p == 1640 && s == 81))
                return U'|';
        }
        if (rule & 0x10) {
            switch ((a << 8) | b) {
            case 0x2F5C:
                return U'|';
            case 0x5C2F:
                return U'Y';
            case 0x3E3C:
                return U'X';
            }
        }
    }
    if ((rule & 0x20) && a == b && a == 0xA0)
        return 0xA0;
    return 0;
}

class Canvas {
public:
    Canvas(const FigFont& font, int width)
        : font_(font)
        , choice_(choose(font))
        , termWidth_(width > 0 ? width : 1 << 30) {}

    void put(char32_t ch);
    std::vector<std::u32string> take();

private:
    // Outside the canvas is blank, which lets overlap look at rows that are not made yet.
    char32_t get(int x, int y) const {
        if (x < 0 || y < 0 || y >= int(cells_.size()) || x >= int(cells_[std::size_t(y)].size()))
            return U' ';
        return cells_[std::size_t(y)][std::size_t(x)];
    }
    void set(int x, int y, char32_t c) {
        if (x >= 0 && y >= 0 && y < int(cells_.size()) && x < int(cells_[std::size_t(y)].size()))
            cells_[std::size_t(y)][std::size_t(x)] = c;
    }
    int overlap(const Glyph& g, int w) const;

    const FigFont& font_;
    const Choice choice_;
    const int termWidth_;
    std::vector<std::u32string> cells_;
    int x_ = 0, y_ = 0, w_ = 0;
};

char32_t glyphAt(const Glyph& g, int x, int y) {
    const std::u32string& row = g.rows[std::size_t(y)];
    return x >= 0 && std::size_t(x) < row.size() ? row[std::size_t(x)] : U' ';
}

// A glyph row "  /_" after a canvas row ending in "| " has 2 + 1 blank places: 3 for Kern, 4 for
// Overlap, which covers the '|'. The least over the rows counts.
int Canvas::overlap(const Glyph& g, int w) const {
    if (choice_.mode == Mode::None)
        return 0;
    int most = w;
    for (int y = 0; y < font_.height; ++y) {
        int right = 0, left = 0;
        while (right < most && glyphAt(g, right, y) == U' ')
            ++right;
        while (right + left < most && left < x_ && get(x_ - 1 - left, y_ + y) == U' ')
            ++left;
        if (choice_.mode == Mode::Overlap && left < x_)
            ++left;
        if (choice_.mode == Mode::Smush && left < x_ &&
            smush(get(x_ - 1 - left, y_ + y), glyphAt(g, right, y), choice_.rule))
            ++left;
        most = std::min(most, left + right);
    }
    return most;
}

void Canvas::put(char32_t ch) {
    if (ch == U'\r')
        return;
    // Only the pen moves; rows are made when a glyph is drawn, so newlines at the end add none.
    if (ch == U'\n') {
        x_ = 0;
        y_ += font_.height;
        return;
    }
    const Glyph* g = font_.find(ch);
    if (!g)
        return;
    const int w = g->width, h = font_.height;
    // The full width is tested, before any overlap. At column 0 the glyph stays, and what passes
    // the edge is cut off.
    if (x_ && x_ + w > termWidth_) {
        x_ = 0;
        y_ += h;
    }
    const int o = overlap(*g, w);
    if (x_ + w - o > w_)
        w_ = std::min(x_ + w - o, termWidth_);
    if (y_ + h > int(cells_.size()))
        cells_.resize(std::size_t(y_ + h));
    // The width never shrinks, so this only pads; it must come before drawing, as set drops cells
    // outside.
    for (std::u32string& row : cells_)
        row.resize(std::size_t(w_), U' ');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const char32_t c2 = glyphAt(*g, x, y);
            if (c2 == U' ')
                continue;
            const char32_t c1 = get(x_ + x - o, y_ + y);
            set(x_ + x - o, y_ + y,
                c1 == U' ' || choice_.mode != Mode::Smush ? c2 : smush(c1, c2, choice_.rule));
        }
    x_ += w - o;
}

std::vector<std::u32string> Canvas::take() {
    for (std::u32string& row : cells_)
        std::replace(row.begin(), row.end(), char32_t(0xA0), U' ');
    return std::move(cells_);
}

} // namespace

std::vector<std::u32string> toiletLayout(const FigFont& font, std::u32string_view text, int width) {
    Canvas canvas(font, width);
    for (const char32_t c : text)
        canvas.put(c);
    return canvas.take();
}

} // namespace vextil::banner
