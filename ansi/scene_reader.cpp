#include "ansi/scene_art.h"

#include "ansi/scene_colours.h"
#include "irc/palette.h"

#include <algorithm>
#include <vector>

namespace vextil::ansi {

SceneColour SceneColour::of(int index) {
    return {index, sceneRgb(index)};
}

namespace {

// What SGR has set: the colours as given, and the attributes that change how they show.
struct Pen {
    SceneColour fg = SceneColour::of(7);
    SceneColour bg = SceneColour::of(0);
    bool bold = false;
    bool blink = false;
    bool reverse = false;
};

// Bold brightens a normal foreground, blink (with iCE colours) a normal background; reverse
// swaps the colours but leaves the brightening where it was, as the PC's text mode does.
SceneColour brightened(SceneColour c, bool on) {
    return on && c.index >= 0 && c.index < 8 ? SceneColour::of(c.index + 8) : c;
}

class Reader {
public:
    Reader(std::string_view art, int width, bool ice)
        : in_(art)
        , width_(width)
        , ice_(ice) {}

    QString run();
    std::vector<SceneRow> takeRows();

private:
    void glyph(std::uint8_t b);
    // The sequence after "ESC [" starting at pos_; false when the art ends inside it.
    bool sequence();
    void apply(char final, std::string_view params);
    void sgr(const std::vector<int>& p);
    std::size_t extended(const std::vector<int>& p, std::size_t i, SceneColour& into);
    void erase(int mode, bool wholeDisplay);
    void down(int n) { row_ = std::min(kMaxRows, row_ + n); }

    std::string_view in_;
    std::size_t pos_ = 0;
    int width_;
    bool ice_;
    Pen pen_;
    int row_ = 0, col_ = 0, savedRow_ = 0, savedCol_ = 0;
    std::vector<SceneRow> rows_;
    bool tooTall_ = false;
};

std::vector<int> numbers(std::string_view params) {
    std::vector<int> out;
    int value = 0;
    bool any = false;
    for (const char c : params) {
        if (c == ';') {
            out.push_back(value);
            value = 0;
            any = false;
        } else if (c >= '0' && c <= '9') {
            value = std::min(value * 10 + (c - '0'), 1000000);
            any = true;
        }
    }
    if (any || !out.empty())
        out.push_back(value);
    return out;
}

int first(const std::vector<int>& p, int fallback) {
    return p.empty() || p[0] == 0 ? fallback : p[0];
}

QString Reader::run() {
    while (pos_ < in_.size()) {
        const auto b = std::uint8_t(in_[pos_++]);
        // A line is full: the next byte, whatever it is, starts the next line, as the PC's
        // text mode wraps.
        if (col_ >= width_) {
            down(1);
            col_ = 0;
        }
        if (b == '\n') {
            down(1);
            col_ = 0;
        } else if (b == '\r') {
            col_ = 0;
        } else if (b == '\t') {
            col_ = std::min(width_, (col_ / 8 + 1) * 8);
        } else if (b == 0x1B) {
            if (pos_ >= in_.size() || (in_[pos_] == '[' && !sequence()))
                return QStringLiteral(
                           "The art ends inside an escape sequence (at byte %1): nothing was "
                           "imported.")
                    .arg(in_.size());
            // An escape not followed by "[" is dropped, as viewers drop it.
        } else {
            glyph(b);
        }
        if (tooTall_)
            return QStringLiteral("The art is taller than %L1 lines: nothing was imported.")
                .arg(kMaxRows);
    }
    return {};
}

void Reader::glyph(std::uint8_t b) {
    if (row_ >= kMaxRows) {
        tooTall_ = true;
        return;
    }
    if (rows_.size() <= std::size_t(row_))
        rows_.resize(std::size_t(row_) + 1);
    SceneRow& row = rows_[std::size_t(row_)];
    if (row.size() <= std::size_t(col_))
        row.resize(std::size_t(col_) + 1);
    SceneCell& cell = row[std::size_t(col_)];
    cell.glyph = b;
    if (pen_.reverse) {
        cell.fg = brightened(pen_.bg, pen_.bold);
        cell.bg = brightened(pen_.fg, pen_.blink && ice_);
    } else {
        cell.fg = brightened(pen_.fg, pen_.bold);
        cell.bg = brightened(pen_.bg, pen_.blink && ice_);
    }
    ++col_;
}

bool Reader::sequence() {
    const std::size_t start = ++pos_; // past "["
    while (pos_ < in_.size()) {
        const char c = in_[pos_++];
        if (c >= 0x40 && c <= 0x7E) {
            apply(c, in_.substr(start, pos_ - 1 - start));
            return true;
        }
        // A byte that cannot stand in a sequence ends it unread; the byte is art again.
        if (c < 0x20 || c > 0x3F) {
            --pos_;
            return true;
        }
    }
    return false;
}

void Reader::apply(char final, std::string_view params) {
    // Private sequences (ESC [ ? 7 h and the like) set terminal modes, nothing drawn.
    if (!params.empty() && params[0] >= '<' && params[0] <= '?')
        return;
    const std::vector<int> p = numbers(params);
    switch (final) {
    case 'A':
        row_ = std::max(0, row_ - first(p, 1));
        break;
    case 'B':
        down(first(p, 1));
        break;
    case 'C':
        col_ = std::min(width_, col_ + first(p, 1));
        break;
    case 'D':
        col_ = std::max(0, std::min(col_, width_) - first(p, 1));
        break;
    case 'H':
    case 'f':
        row_ = std::min(kMaxRows, first(p, 1) - 1);
        col_ = std::min(width_ - 1, (p.size() > 1 && p[1] > 0 ? p[1] : 1) - 1);
        break;
    case 's':
        savedRow_ = row_;
        savedCol_ = col_;
        break;
    case 'u':
        row_ = savedRow_;
        col_ = savedCol_;
        break;
    case 'J':
    case 'K':
        erase(p.empty() ? 0 : p[0], final == 'J');
        break;
    case 'm':
        sgr(p.empty() ? std::vector<int>{0} : p);
        break;
    default:
        break;
    }
}

void Reader::sgr(const std::vector<int>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        const int v = p[i];
        if (v == 0)
            pen_ = Pen{};
        else if (v == 1)
            pen_.bold = true;
        else if (v == 5)
            pen_.blink = true;
        else if (v == 7)
            pen_.reverse = true;
        else if (v == 22)
            pen_.bold = false;
        else if (v == 25)
            pen_.blink = false;
        else if (v == 27)
            pen_.reverse = false;
        else if (v >= 30 && v <= 37)
            pen_.fg = SceneColour::of(v - 30);
        else if (v == 39)
            pen_.fg = SceneColour::of(7);
        else if (v >= 40 && v <= 47)
            pen_.bg = SceneColour::of(v - 40);
        else if (v == 49)
            pen_.bg = SceneColour::of(0);
        else if (v >= 90 && v <= 97)
            pen_.fg = SceneColour::of(v - 90 + 8);
        else if (v >= 100 && v <= 107)
            pen_.bg = SceneColour::of(v - 100 + 8);
        else if (v == 38)
            i = extended(p, i, pen_.fg);
        else if (v == 48)
            i = extended(p, i, pen_.bg);
        // 2-4, 6, 8, 9 and 23, 24, 26 change nothing a viewer draws.
    }
}

// 38;5;n (the xterm 256: the first sixteen are the scene's own) and 38;2;r;g;b. Returns the
// index of the last parameter used.
std::size_t Reader::extended(const std::vector<int>& p, std::size_t i, SceneColour& into) {
    if (i + 2 < p.size() && p[i + 1] == 5) {
        const int n = p[i + 2];
        if (n >= 0 && n < 16)
            into = SceneColour::of(n);
        else if (n < 256)
            into = SceneColour::direct(irc::xtermRgb(n));
        return i + 2;
    }
    if (i + 4 < p.size() && p[i + 1] == 2) {
        const auto channel = [&](std::size_t k) { return std::uint32_t(std::clamp(p[k], 0, 255)); };
        into = SceneColour::direct(channel(i + 2) << 16 | channel(i + 3) << 8 | channel(i + 4));
        return i + 4;
    }
    return p.size(); // a broken colour: the rest of the sequence cannot be read
}

// Erased places become places nothing was written to. 0: from the cursor on, 1: up to and
// including it, 2: all (the whole display also takes the cursor home, as ANSI.SYS does).
void Reader::erase(int mode, bool wholeDisplay) {
    const auto clearRow = [&](std::size_t r, int from, int to) { // [from, to)
        if (r >= rows_.size())
            return;
        SceneRow& row = rows_[r];
        if (std::size_t(to) >= row.size())
            row.resize(std::min(row.size(), std::size_t(from)));
        else
            std::fill(row.begin() + from, row.begin() + to, SceneCell{});
    };
    const int c = std::min(col_, width_);
    if (mode == 0)
        clearRow(std::size_t(row_), c, kMaxWidth + 1);
    else if (mode == 1)
        clearRow(std::size_t(row_), 0, c + 1);
    else if (mode == 2)
        clearRow(std::size_t(row_), 0, kMaxWidth + 1);
    if (!wholeDisplay)
        return;
    if (mode == 0 && std::size_t(row_) + 1 < rows_.size())
        rows_.resize(std::size_t(row_) + 1);
    for (std::size_t r = 0; mode == 1 && r < std::size_t(row_) && r < rows_.size(); ++r)
        rows_[r].clear();
    if (mode == 2) {
        rows_.clear();
        row_ = col_ = 0;
    }
}

std::vector<SceneRow> Reader::takeRows() {
    while (!rows_.empty() && rows_.back().empty())
        rows_.pop_back();
    return std::move(rows_);
}

} // namespace

SceneRead readScene(std::string_view file) {
    SceneRead read;
    const SauceSplit split = splitSauce(file);
    read.art.sauce = split.sauce;
    bool ice = false;
    if (split.sauce && split.sauce->dataType == 1) {
        ice = split.sauce->iceColours;
        if (split.sauce->width > kMaxWidth) {
            read.error = QStringLiteral("The SAUCE record gives a width of %L1 columns; art up to "
                                        "%L2 columns wide can be imported: nothing was imported.")
                             .arg(split.sauce->width)
                             .arg(kMaxWidth);
            return read;
        }
        if (split.sauce->width > 0)
            read.art.width = split.sauce->width;
    }
    Reader reader(split.art, read.art.width, ice);
    read.error = reader.run();
    if (read.ok())
        read.art.rows = reader.takeRows();
    return read;
}

} // namespace vextil::ansi
