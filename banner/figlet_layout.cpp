/*
 * Builds the rows of a figlet font's text, one line of characters at a time. figletLayout feeds
 * each character to a FigletLine, whose add stores the glyph and its width, has amount measure how
 * far it may slide into the line, merges that many columns through smush and appends the rest.
 * Measuring and merging share smush, so a place counted as joined is also written joined. Hard
 * blanks stay in the rows until a line is printed, because the rules must tell them from spaces.
 */
#include "banner/fig_layout.h"

#include <algorithm>

// figlet's way (figfont.txt): the font's layout number says whether characters stand at full
// width, touch (kerning) or overlap by one place where a smushing rule, or universal smushing,
// joins the two characters that meet.
namespace vextil::banner {

namespace {

// The low six bits (mask 63) switch single rules on; the two above choose how characters stand.
// kSmush with none of the six means universal smushing.
enum : int {
    kEqual = 1,
    kLowline = 2,
    kHierarchy = 4,
    kPair = 8,
    kBigX = 16,
    kHardblank = 32,
    kKern = 64,
    kSmush = 128,
};

// The full layout when the header has one, else what the old layout number means.
int smushMode(const FigFont& font) {
    if (font.fullLayout)
        return *font.fullLayout;
    if (font.oldLayout == 0)
        return kKern;
    if (font.oldLayout < 0)
        return 0;
    // Only five rules are taken from the old number, so the hard blank rule needs a full layout:
    // 15 becomes 143, which is 128 + 8 + 4 + 2 + 1.
    return (font.oldLayout & 31) | kSmush;
}

bool among(char32_t c, const char* set) {
    for (; *set; ++set)
        if (c == char32_t(std::uint8_t(*set)))
            return true;
    return false;
}

// Past either end the answer is 0, like the terminator of a C string; amount starts its scans one
// past the end and relies on it.
char32_t at(const std::u32string& s, int i) {
    return i >= 0 && std::size_t(i) < s.size() ? s[std::size_t(i)] : 0;
}

// A place of a row written as figlet writes into its C string: a 0 ends the row there.
void put(std::u32string& s, int i, char32_t c) {
    if (i < 0 || std::size_t(i) > s.size())
        return;
    if (c == 0)
        s.resize(std::size_t(i));
    else if (std::size_t(i) == s.size())
        s.push_back(c);
    else
        s[std::size_t(i)] = c;
}

void append(std::u32string& s, const std::u32string& from, int skip) {
    if (std::size_t(skip) < from.size())
        s.append(from, std::size_t(skip));
}

// One line in the making: all rows take the same overlap, so letters keep their shape. The font
// must outlive it.
class FigletLine {
public:
    FigletLine(const FigFont& font)
        : font_(font)
        , mode_(smushMode(font))
        , rightToLeft_(font.printDirection == 1)
        , rows_(std::size_t(font.height)) {
        empty_.rows.resize(std::size_t(font.height));
    }

    void add(char32_t c);
    bool isEmpty() const { return rows_.empty() || rows_[0].empty(); }
    std::vector<std::u32string> take();

private:
    char32_t smush(char32_t left, char32_t right) const;
    char32_t rules(char32_t left, char32_t right) const;
    int amount() const;
    const std::u32string& charRow(std::size_t r) const { return current_->rows[r]; }

    const FigFont& font_;
    const int mode_;
    const bool rightToLeft_;
    std::vector<std::u32string> rows_;
    Glyph empty_;
    const Glyph* current_ = nullptr;
    int width_ = 0, previousWidth_ = 0;
};

// Gives the character that stands where two meet, or 0 when they may not overlap. A blank yields
// before the width test, so even narrow characters can close up to their neighbours.
char32_t FigletLine::smush(char32_t left, char32_t right) const {
    if (left == U' ')
        return right;
    if (right == U' ')
        return left;
    // Characters one place wide or less never overlap.
    if (previousWidth_ < 2 || width_ < 2)
        return 0;
    if ((mode_ & kSmush) == 0)
        return 0;
    const char32_t hb = font_.hardblank;
    if ((mode_ & 63) == 0) { // universal smushing: the visible, then the later character wins
        if (left == hb)
            return right;
        if (right == hb)
            return left;
        return rightToLeft_ ? left : right;
    }
    if ((mode_ & kHardblank) && left == hb && right == hb)
        return left;
    // Under the rules a lone hard blank stops the overlap, and so do two unless their own rule is
    // set, even where equal characters may join.
    if (left == hb || right == hb)
        return 0;
    return rules(left, right);
}

char32_t FigletLine::rules(char32_t l, char32_t r) const {
    if ((mode_ & kEqual) && l == r)
        return l;
    if (mode_ & kLowline) {
        if (l == U'_' && among(r, "|/\\[]{}()<>"))
            return r;
        if (r == U'_' && among(l, "|/\\[]{}()<>"))
            return l;
    }
    if (mode_ & kHierarchy) {
        static const char* const classes[] = {"|", "/\\", "[]", "{}", "()", "<>"};
        // Of two different classes the one further down the list wins: '|' against '/' leaves '/'.
        // Two of the same class fall through to the next rules.
        for (int i = 0; i < 5; ++i) {
            std::string later;
            for (int j = i + 1; j < 6; ++j)
                later += classes[j];
            if (among(l, classes[i]) && among(r, later.c_str()))
                return r;
            if (among(r, classes[i]) && among(l, later.c_str()))
                return l;
        }
    }
    if (mode_ & kPair) {
        const auto pair = [&](char32_t a, char32_t b) {
            return (l == a && r == b) || (l == b && r == a);
        };
        if (pair(U'[', U']') || pair(U'{', U'}') || pair(U'(', U')'))
            return U'|';
    }
    if (mode_ & kBigX) {
        if (l == U'/' && r == U'\\')
            return U'|';
        if (l == U'\\' && r == U'/')
            return U'Y';
        if (l == U'>' && r == U'<')
            return U'X';
    }
    return 0;
}

// How far the current character may move into the line: the least, over the rows, of the
// blank places between the two plus one where the meeting characters smush.
int FigletLine::amount() const {
    if ((mode_ & (kSmush | kKern)) == 0)
        return 0;
    const int lineLength = int(rows_[0].size());
    int most = width_;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const std::u32string& line = rows_[r];
        const std::u32string& glyph = charRow(r);
        char32_t ch1, ch2;
        int amt;
        if (rightToLeft_) {
            int charEnd = int(glyph.size());
            while (ch1 = at(glyph, charEnd), charEnd > 0 && (!ch1 || ch1 == U' '))
                --charEnd;
            int lineStart = 0;
            while (ch2 = at(line, lineStart), ch2 == U' ')
                ++lineStart;
            amt = lineStart + width_ - 1 - charEnd;
        } else {
            int lineEnd = int(line.size());
            while (ch1 = at(line, lineEnd), lineEnd > 0 && (!ch1 || ch1 == U' '))
                --lineEnd;
            int charStart = 0;
            while (ch2 = at(glyph, charStart), ch2 == U' ')
                ++charStart;
            // For a line row "ab " and a glyph row " c" this is 1 + 3 - 1 - 1 = 2, one blank place
            // from each.
            amt = charStart + lineLength - 1 - lineEnd;
        }
        // A blank row ends its scan at place 0, so the 1 taken off above is given back.
        if (!ch1 || ch1 == U' ')
            ++amt;
        else if (ch2 && smush(ch1, ch2) != 0)
            ++amt;
        most = std::min(most, amt);
    }
    return most;
}

void FigletLine::add(char32_t c) {
    current_ = font_.find(c);
    // A missing character is drawn as the font's glyph 0, or else as nothing at all.
    if (!current_)
        current_ = font_.find(0);
    if (!current_)
        current_ = &empty_;
    previousWidth_ = width_;
    width_ = current_->rows.empty() ? 0 : int(current_->rows[0].size());
    const int s = amount();
    const int lineLength = int(rows_[0].size());
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        std::u32string& line = rows_[r];
        if (rightToLeft_) {
            std::u32string merged = charRow(r);
            for (int k = 0; k < s; ++k) {
                const int column = width_ - s + k;
                put(merged, column, smush(at(merged, column), at(line, k)));
            }
            append(merged, line, s);
            line = std::move(merged);
        } else {
            for (int k = 0; k < s; ++k) {
                // On an empty line the overlap can exceed the line's length, as the glyph's blank
                // left columns are dropped; the column is then held at 0.
                const int column = std::max(0, lineLength - s + k);
                put(line, column, smush(at(line, column), at(charRow(r), k)));
            }
            append(line, charRow(r), s);
        }
    }
}

std::vector<std::u32string> FigletLine::take() {
    std::vector<std::u32string> out = std::move(rows_);
    rows_.assign(std::size_t(font_.height), {});
    return out;
}

} // namespace

std::vector<std::u32string> figletLayout(const FigFont& font, std::u32string_view text, int width) {
    std::vector<std::u32string> out;
    FigletLine line(font);
    // A right-to-left font's rows stand at the right of the output width.
    const bool right = font.printDirection == 1;
    const auto print = [&] {
        for (std::u32string row : line.take()) {
            std::replace(row.begin(), row.end(), font.hardblank, U' ');
            // A width of 80 leaves 79 columns. Longer rows are cut first, which also keeps the
            // padding count from going below zero.
            if (width > 1) {
                if (int(row.size()) > width - 1)
                    row.resize(std::size_t(width - 1));
                if (right)
                    row.insert(0, std::size_t(width - 1) - row.size(), U' ');
            }
            out.push_back(std::move(row));
        }
    };
    for (char32_t c : text) {
        // Breaks become a newline ahead of the control character test, which would drop them. A 0
        // passes that test and draws the font's glyph 0.
        if (c == U'\t')
            c = U' ';
        else if (c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f')
            c = U'\n';
        if ((c > 0 && c < U' ' && c != U'\n') || c == 127)
            continue;
        if (c == U'\n')
            print();
        else
            line.add(c);
    }
    // A newline at the end adds no further line; an empty line before a newline still gives its
    // full height of rows.
    if (!line.isEmpty())
        print();
    return out;
}

} // namespace vextil::banner
