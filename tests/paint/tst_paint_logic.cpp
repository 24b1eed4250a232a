/*
 * Checks painting on IRC text without a window. Most tests hold lines of text in a small document,
 * make a canvas over it, set cells, take the changes as runs of bytes and put those runs back into
 * the lines; the result is then compared as raw bytes or read back into cells and compared by
 * look. The other tests call the geometry, line rule and block functions directly. A canvas reads
 * its lines from the document, so the document has to outlive it, and changes show in the lines
 * only after they are taken and applied.
 */
#include "irc/read_line.h"
#include "irc/same_look.h"
#include "paint/block.h"
#include "paint/canvas.h"
#include "paint/line_rules.h"
#include "paint/strokes.h"

#include <QtTest>

#include <random>
#include <set>
#include <string>
#include <vector>

using namespace vextil;
using paint::Pos;

namespace {

// A document held as lines, the way a buffer gives them to the canvas.
struct Doc {
    std::vector<std::string> lines;

    // The canvas gets a function that holds a pointer to this Doc, so the Doc must not be moved or
    // destroyed while the canvas is in use. The line count is passed once, as it is now; the text
    // is looked up on each call, and at() throws for a line that does not exist.
    paint::Canvas canvas(paint::Charset cs = paint::Charset::Cp1252) {
        return paint::Canvas([this](int n) { return lines.at(std::size_t(n)); }, int(lines.size()),
                             cs);
    }
    // Puts the runs in as a buffer would.
    void apply(const std::vector<paint::LineRun>& runs) {
        // Works from the last run to the first, because a run may add or remove lines and would
        // shift the places of those after it. This relies on the runs coming in rising order of
        // their first line.
        for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
            std::vector<std::string> parts;
            std::size_t start = 0;
            while (true) {
                const std::size_t end = it->bytes.find("\r\n", start);
                // For the last part end is npos, and the huge count is cut off by substr at the
                // end of the bytes. "a\r\nb" gives "a" and then, from start 3, "b". Empty bytes
                // still give one empty part, so a run puts in at least one line.
                parts.push_back(it->bytes.substr(start, end - start));
                if (end == std::string::npos)
                    break;
                start = end + 2;
            }
            auto at = lines.begin() + it->first;
            // A count of 0 is a pure insertion before line it->first. Otherwise the iterator erase
            // returns has to be used, as the old one is no longer valid.
            if (it->count > 0)
                at = lines.erase(at, at + it->count);
            lines.insert(at, parts.begin(), parts.end());
        }
    }
    irc::Row row(int n) const {
        return irc::readLine(lines.at(std::size_t(n)), irc::Decoding::Cp1252);
    }
};

// A negative fg leaves the foreground at the cell's default, which is not the same as setting a
// colour.
irc::Cell bgCell(int bg, char32_t ch = U' ', int fg = -1) {
    irc::Cell c;
    c.ch = ch;
    c.bg = irc::Colour::index(bg);
    if (fg >= 0)
        c.fg = irc::Colour::index(fg);
    return c;
}

std::string q(std::string s) {
    // '^' for the colour code, so that the tables read.
    for (char& c : s)
        if (c == '^')
            c = '\x03';
    return s;
}

} // namespace

class TestPaintLogic : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only changed lines come back; the runs replace them and nothing else.
    void writeBackTouchesOnlyChangedLines() {
        Doc d{{q("^4,2ab"), "plain", q("^3xyz"), "tail"}};
        paint::Canvas c = d.canvas();
        QVERIFY(c.set({0, 1}, bgCell(5, U'b', 4)));
        QVERIFY(c.set({2, 0}, bgCell(7, U'x', 3)));
        // A cell set to how it looks already changes nothing.
        QVERIFY(c.set({1, 0}, [] {
            irc::Cell x;
            x.ch = U'p';
            return x;
        }()));
        const std::vector<paint::LineRun> runs = c.takeChanges();
        QCOMPARE(runs.size(), std::size_t(2));
        QCOMPARE(runs[0].first, 0);
        QCOMPARE(runs[1].first, 2);
        d.apply(runs);
        QCOMPARE(d.lines[1], std::string("plain"));
        QCOMPARE(d.lines[3], std::string("tail"));
        QVERIFY(irc::sameLook(d.row(0)[1], bgCell(5, U'b', 4)));
        // The whole line is written anew, so the cell next to the painted one has to keep its own
        // colours.
        QVERIFY(irc::sameLook(d.row(0)[0], bgCell(2, U'a', 4)));
        QVERIFY(irc::sameLook(d.row(2)[0], bgCell(7, U'x', 3)));
        // Taking the changes also clears them, so a second call has nothing to give.
        QVERIFY(c.takeChanges().empty());
    }

    // Past the last column and line the document grows with default spaces; lines between
    // come as one space each.
    void growth() {
        Doc d{{"ab"}};
        paint::Canvas c = d.canvas();
        QVERIFY(c.set({0, 5}, bgCell(4)));
        QVERIFY(c.set({3, 2}, bgCell(9)));
        const std::vector<paint::LineRun> runs = c.takeChanges();
        QCOMPARE(runs.size(), std::size_t(2));
        QCOMPARE(runs[1].first, 1);
        QCOMPARE(runs[1].count, 0);
        d.apply(runs);
        QCOMPARE(int(d.lines.size()), 4);
        QCOMPARE(d.lines[1], std::string(" "));
        QCOMPARE(d.lines[2], std::string(" "));
        const irc::Row r0 = d.row(0);
        QCOMPARE(int(r0.size()), 6);
        QVERIFY(irc::sameLook(r0[3], irc::Cell{}));
        QVERIFY(irc::sameLook(r0[5], bgCell(4)));
        QVERIFY(irc::sameLook(d.row(3)[2], bgCell(9)));
        QCOMPARE(c.lineCount(), 4);
        // A default space past the end grows nothing.
        QVERIFY(c.set({7, 7}, irc::Cell{}));
        QVERIFY(c.takeChanges().empty());
    }

    // A line erased to nothing but default cells is one space, so that it is still played.
    void blankLineIsOneSpace() {
        Doc d{{q("^4,4   "), q("/say ^4,4  ")}};
        paint::Canvas c = d.canvas();
        for (int line = 0; line < 2; ++line)
            for (int col = 0; col < 3; ++col)
                c.set({line, col}, irc::Cell{});
        d.apply(c.takeChanges());
        QCOMPARE(d.lines[0], std::string(" "));
        // The prefix "/say " and one space for the blank text. The loop also sets column 2, past
        // the two cells of this line, which adds nothing because a default space does not make a
        // line grow.
        QCOMPARE(d.lines[1], std::string("/say  "));
    }

    void sayPrefixKept_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("prefix");
        // The literal is split after \x03 because a hex escape takes in every hex digit that
        // follows; in one piece the 4 would become part of the escape.
        QTest::newRow("say") << QByteArray("/say \x03"
                                           "4,2ab")
                             << QByteArray("/say ");
        QTest::newRow("upper case") << QByteArray("/SAY ab") << QByteArray("/SAY ");
        // With no space after the command there is no text yet, so the writer has to add the space
        // before the painted cell.
        QTest::newRow("alone") << QByteArray("/say") << QByteArray("/say ");
    }
    void sayPrefixKept() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, prefix);
        Doc d{{line.toStdString()}};
        paint::Canvas c = d.canvas();
        // Column 0 is the first cell after the prefix, not the '/' of the command.
        QVERIFY(c.set({0, 0}, bgCell(6, U'Z', 1)));
        d.apply(c.takeChanges());
        QVERIFY(d.lines[0].starts_with(prefix.toStdString()));
        const irc::Row r = irc::readLine(
            std::string_view(d.lines[0]).substr(std::size_t(prefix.size())), irc::Decoding::Cp1252);
        QVERIFY(irc::sameLook(r[0], bgCell(6, U'Z', 1)));
        // Only the two lines that had "ab" as text have a second cell to check: "/SAY ab" is 7
        // bytes long, "/say" only 4.
        if (line.size() > 6)
            QCOMPARE(QString(QChar(char16_t(r[1].ch))), QStringLiteral("b"));
    }

    // Painted text that begins with '/' stays text, not a command.
    void slashStaysText() {
        Doc d{{"ab", "/say x"}};
        paint::Canvas c = d.canvas();
        irc::Cell slash;
        slash.ch = U'/';
        c.set({0, 0}, slash);
        c.set({1, 0}, slash);
        d.apply(c.takeChanges());
        // The line would now begin with '/', so the writer puts the IRC reset code 0x0F in front;
        // it shows nothing and keeps the '/' from being the first byte. The next line needs none,
        // as its text already follows "/say ".
        QCOMPARE(d.lines[0], std::string("\x0F/b"));
        QCOMPARE(d.lines[1], std::string("/say /"));
        QVERIFY(paint::ruleFor(d.lines[0]).paintable);
    }

    // Lines painting would change the meaning of are left alone, with the reason.
    void skippedLines_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("reason");
        QTest::newRow("%mz") << QByteArray("ab%mzcd") << "sample variable %mz";
        QTest::newRow("%az3") << QByteArray("x %az3") << "sample variable %az";
        QTest::newRow("%c4") << QByteArray("%c4 hi") << "sample variable %c4";
        QTest::newRow("$nick") << QByteArray("hi $nick") << "sample variable $nick";
        QTest::newRow("$$") << QByteArray("a $$ b") << "sample variable $$";
        QTest::newRow("/me") << QByteArray("/me waves") << "IRC command /me";
        QTest::newRow("/mode") << QByteArray("/mode #c +o x") << "IRC command /mode";
        QTest::newRow("0x7F") << QByteArray("ab\x7F") << "0x7F";
        QTest::newRow("tab") << QByteArray("a\tb") << "control bytes";
        QTest::newRow("undefined byte") << QByteArray("a\x81") << "undefined";
    }
    void skippedLines() {
        QFETCH(QByteArray, line);
        QFETCH(QString, reason);
        Doc d{{"keep", line.toStdString()}};
        paint::Canvas c = d.canvas();
        // A refused set returns false and notes the line with its reason, while the other line of
        // the same canvas can still be painted.
        QVERIFY(!c.set({1, 0}, bgCell(4)));
        QVERIFY(c.set({0, 0}, bgCell(4, U'k')));
        QCOMPARE(c.skipped().size(), std::size_t(1));
        QCOMPARE(c.skipped()[0].line, 1);
        QVERIFY2(QString::fromStdString(c.skipped()[0].reason).contains(reason),
                 c.skipped()[0].reason.c_str());
        d.apply(c.takeChanges());
        QCOMPARE(d.lines[1], line.toStdString());
    }

    void notSkipped_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("percent sign") << QByteArray("100% art");
        QTest::newRow("price") << QByteArray("$ 5");
        // These are control bytes like the tab that is refused above, but they are formatting
        // codes, so the line stays paintable.
        QTest::newRow("codes") << QByteArray("\x02\x03"
                                             "4,5\x0F\x16\x1D\x1F\x1E x");
    }
    void notSkipped() {
        QFETCH(QByteArray, line);
        QVERIFY(paint::ruleFor(line.toStdString()).paintable);
    }

    // A character the document cannot hold is refused, never written as '?'.
    void refusesUnholdableCharacters() {
        Doc d{{"ab"}};
        paint::Canvas c = d.canvas();
        QVERIFY(!c.set({0, 0}, bgCell(4, U'\u263A')));
        QVERIFY(c.set({0, 1}, bgCell(4, U'\u20AC'))); // the euro sign is in Windows-1252
        d.apply(c.takeChanges());
        // The refused cell left no trace: the line still starts with a plain 'a', with no colour
        // code before it. The euro sign is looked for as 0x80, its byte in Windows-1252.
        QCOMPARE(d.lines[0].substr(0, 1), std::string("a"));
        QVERIFY(d.lines[0].find('\x80') != std::string::npos);
        QVERIFY(paint::canHold(paint::Charset::Utf8, U'\u263A'));
    }

    // The brush paints the background; characters stay, a space stays a space.
    void brushKeepsCharacters() {
        irc::Cell a = bgCell(2, U'A', 4);
        const irc::Cell b = paint::withBackground(a, irc::Colour::index(9));
        QCOMPARE(uint(b.ch), uint(U'A'));
        QVERIFY(b.fg == irc::Colour::index(4));
        QVERIFY(b.bg == irc::Colour::index(9));
        a.reverse = true; // shows its foreground as the background
        QVERIFY(paint::withBackground(a, irc::Colour::index(9)).fg == irc::Colour::index(9));
    }

    // Lines between samples are continuous: every step moves at most one cell each way.
    void linesHaveNoGaps_data() {
        QTest::addColumn<int>("l0");
        QTest::addColumn<int>("c0");
        QTest::addColumn<int>("l1");
        QTest::addColumn<int>("c1");
        QTest::newRow("flat") << 3 << 0 << 3 << 40;
        QTest::newRow("steep") << 0 << 5 << 30 << 8;
        QTest::newRow("backwards") << 20 << 50 << 2 << 1;
        QTest::newRow("one cell") << 4 << 4 << 4 << 4;
    }
    void linesHaveNoGaps() {
        QFETCH(int, l0);
        QFETCH(int, c0);
        QFETCH(int, l1);
        QFETCH(int, c1);
        const std::vector<Pos> p = paint::linePlaces({l0, c0}, {l1, c1});
        QCOMPARE(p.front(), (Pos{l0, c0}));
        QCOMPARE(p.back(), (Pos{l1, c1}));
        // One place for each step along the longer axis, plus the start. "steep" covers 30 lines
        // and 3 columns, so 31 places; "one cell" has a distance of 0 and gives 1 place, and then
        // the loop below has no steps to check.
        QCOMPARE(int(p.size()), std::max(std::abs(l1 - l0), std::abs(c1 - c0)) + 1);
        for (std::size_t i = 1; i < p.size(); ++i) {
            QVERIFY(std::abs(p[i].line - p[i - 1].line) <= 1);
            QVERIFY(std::abs(p[i].column - p[i - 1].column) <= 1);
        }
    }

    void brushSizes() {
        QCOMPARE(paint::nextBrushSize(1, 1), 2);
        // Sizes move along a fixed list, not by adding one, so 5 is followed by 9. At either end
        // of the list the size stays as it is.
        QCOMPARE(paint::nextBrushSize(5, 1), 9);
        QCOMPARE(paint::nextBrushSize(9, 1), 9);
        QCOMPARE(paint::nextBrushSize(1, -1), 1);
        for (int size : paint::brushSizes()) {
            const std::vector<Pos> s = paint::square({10, 10}, size);
            QCOMPARE(int(s.size()), size * size);
            // An even size has no middle cell, but the square must still cover the place it was
            // asked for.
            QVERIFY(std::find(s.begin(), s.end(), Pos{10, 10}) != s.end());
        }
        // A wide stroke: each cell once.
        const std::vector<Pos> stroke = paint::brushLine({5, 5}, {5, 15}, 3);
        QCOMPARE(int(stroke.size()), 3 * 13);
    }

    // Every place of every square along the line, each once: short strokes, strokes into the
    // negative places before the first line and column, and a jump across a large document.
    void brushLineStampsEachPlaceOnce_data() {
        // Column and line of each end.
        QTest::addColumn<QPoint>("a");
        QTest::addColumn<QPoint>("b");
        QTest::addColumn<int>("size");
        QTest::newRow("one column, size 9") << QPoint(10, 10) << QPoint(11, 10) << 9;
        QTest::newRow("diagonal, size 2") << QPoint(3, 3) << QPoint(8, 7) << 2;
        QTest::newRow("past the top left, size 5") << QPoint(2, 1) << QPoint(-6, -4) << 5;
        // The line has 2601 places and each square 81 cells, so stamping every square whole would
        // give 210,681 places, most of them repeats.
        QTest::newRow("across 2,500 lines, size 9") << QPoint(0, 0) << QPoint(2600, 2500) << 9;
    }
    void brushLineStampsEachPlaceOnce() {
        QFETCH(QPoint, a);
        QFETCH(QPoint, b);
        QFETCH(int, size);
        // QPoint has the column in x and the line in y, while Pos takes the line first.
        const Pos from{a.y(), a.x()};
        const Pos to{b.y(), b.x()};
        std::set<std::pair<int, int>> squares;
        // The expected places are built the slow way, as the union of all squares along the line.
        for (const Pos& c : paint::linePlaces(from, to))
            for (const Pos& q : paint::square(c, size))
                squares.insert({q.line, q.column});
        const std::vector<Pos> stroke = paint::brushLine(from, to, size);
        std::set<std::pair<int, int>> places;
        for (const Pos& q : stroke)
            places.insert({q.line, q.column});
        // Two checks are needed: equal sizes show that the stroke has no place twice, and equal
        // sets show that it covers the right places, neither more nor fewer.
        QCOMPARE(stroke.size(), places.size());
        QCOMPARE(places, squares);
        // The first square first.
        QCOMPARE(stroke.front(), paint::square(from, size).front());
    }

    void rectangles() {
        QCOMPARE(int(paint::rectanglePlaces({2, 2}, {5, 8}, 1, true).size()), 4 * 7);
        // The corners may come in either order. The outline is two edges of 7 columns and two
        // sides of 2 lines each, so that the corners are not counted twice.
        QCOMPARE(int(paint::rectanglePlaces({5, 8}, {2, 2}, 1, false).size()), 2 * 7 + 2 * 2);
        const std::vector<Pos> thick = paint::rectanglePlaces({0, 0}, {10, 10}, 3, false);
        QVERIFY(std::find(thick.begin(), thick.end(), Pos{1, 5}) != thick.end());
        QVERIFY(std::find(thick.begin(), thick.end(), Pos{5, 5}) == thick.end());
    }

    void mirrorImages() {
        paint::Mirror m{true, false, 10, 6};
        QCOMPARE(m.images({2, 1}), (std::vector<Pos>{{2, 1}, {2, 8}}));
        m.lines = true;
        QCOMPARE(m.images({0, 0}), (std::vector<Pos>{{0, 0}, {0, 9}, {5, 0}, {5, 9}}));
        // On the axis of an odd width the image is the place itself.
        paint::Mirror odd{true, false, 9, 1};
        // Column 4 of 9 maps to 9 - 1 - 4 = 4, and the double must be dropped, or the cell would
        // be painted twice.
        QCOMPARE(odd.images({0, 4}), (std::vector<Pos>{{0, 4}}));
    }

    // The fill takes what looks alike (four neighbours only), and stops at lines left alone.
    void fillRegion() {
        Doc d{{q("^4,4   ^2,2 ^4,4  "), // 3 red, 1 navy, 2 red
               q("^4,4 ^2,2 ^4,4 %mz"), // skipped line
               q("^1,4xx^3,4 ^5,4 ")}}; // characters differ from spaces; spaces' fg free
        paint::Canvas c = d.canvas();
        const std::vector<Pos> r = paint::fillRegion(c, {0, 0}, 6, 3);
        QCOMPARE(int(r.size()), 3);
        const std::vector<Pos> below = paint::fillRegion(c, {2, 2}, 6, 3);
        QCOMPARE(int(below.size()), 2); // two spaces of different (hidden) foregrounds
        QVERIFY(!c.skipped().empty());
        // A new canvas, because the first one has already noted the skipped line, and the count
        // below must come from this fill alone.
        paint::Canvas fresh = d.canvas();
        QVERIFY(paint::fillRegion(fresh, {1, 0}, 6, 3).empty());
        QCOMPARE(fresh.skipped().size(), std::size_t(1)); // why nothing was filled
    }

    void looksAlike_data() {
        QTest::addColumn<bool>("alike");
        QTest::addColumn<int>("fgA");
        QTest::addColumn<int>("fgB");
        QTest::addColumn<uint>("chA");
        QTest::addColumn<uint>("chB");
        QTest::newRow("spaces, other fg") << true << 1 << 5 << uint(' ') << uint(' ');
        QTest::newRow("letters, other fg") << false << 1 << 5 << uint('x') << uint('x');
        QTest::newRow("other letters") << false << 1 << 1 << uint('x') << uint('y');
        QTest::newRow("same letters") << true << 3 << 3 << uint('x') << uint('x');
    }
    void looksAlike() {
        QFETCH(bool, alike);
        QFETCH(int, fgA);
        QFETCH(int, fgB);
        QFETCH(uint, chA);
        QFETCH(uint, chB);
        QCOMPARE(paint::looksAlike(bgCell(2, chA, fgA), bgCell(2, chB, fgB)), alike);
        // The background always counts, for spaces too, as it is what shows.
        QVERIFY(!paint::looksAlike(bgCell(2, chA, fgA), bgCell(3, chA, fgA)));
    }

    // A large fill works without recursion.
    void fillMillionCells() {
        Doc d;
        d.lines.assign(1000, std::string(1000, ' '));
        paint::Canvas c = d.canvas();
        // The start is in the middle and every cell matches, so a fill that called itself for each
        // cell could go a million calls deep and overflow the stack.
        QCOMPARE(int(paint::fillRegion(c, {500, 500}, 1000, 1000).size()), 1000 * 1000);
    }

    // Many lines at once (written on several threads) come back in order, each its own; the
    // lines between stay as they were, or blank where the document grew.
    void manyLinesWrittenAtOnce() {
        Doc d;
        // Line i is 1 + i % 7 cells long, so the column painted below, i % 7, is its last one.
        for (int i = 0; i < 300; ++i)
            d.lines.push_back(q("^1,2") + std::string(std::size_t(1 + i % 7), ' '));
        const std::vector<std::string> before = d.lines;
        paint::Canvas c = d.canvas();
        // Colour and letter repeat together only after 2574 lines, so no two painted lines here
        // have the same cell and a line written to the wrong place shows up.
        auto painted = [](int i) { return bgCell(i % 99, U'a' + char32_t(i % 26), 0); };
        for (int i = 0; i < 330; i += 3)
            QVERIFY(c.set({i, i % 7}, painted(i)));
        d.apply(c.takeChanges());
        QCOMPARE(int(d.lines.size()), 328);
        for (int i = 0; i < 328; ++i) {
            if (i % 3 == 0)
                QVERIFY(irc::sameLook(d.row(i)[std::size_t(i % 7)], painted(i)));
            else if (i < 300)
                QCOMPARE(d.lines[std::size_t(i)], before[std::size_t(i)]);
            else
                QCOMPARE(d.lines[std::size_t(i)], std::string(" "));
        }
    }

    // Lines that end up alike are written alike, each keeping its own prefix.
    void alikeLinesKeepTheirPrefixes() {
        Doc d{{"ab", "/say ab", "xy", "ab"}};
        paint::Canvas c = d.canvas();
        for (int line = 0; line < 4; ++line)
            for (int col = 0; col < 2; ++col)
                c.set({line, col}, bgCell(4, col ? U'b' : U'a', 1));
        d.apply(c.takeChanges());
        QVERIFY(d.lines[1].starts_with("/say "));
        // Past the five bytes of the prefix the line has to equal the first one byte for byte,
        // though one has a command before it and the other does not.
        QCOMPARE(d.lines[1].substr(5), d.lines[0]);
        QCOMPARE(d.lines[2], d.lines[0]);
        QCOMPARE(d.lines[3], d.lines[0]);
        QVERIFY(irc::sameLook(d.row(2)[1], bgCell(4, U'b', 1)));
    }

    // IRC text of a block reads back as the same cells.
    void blockIrcRoundTrip() {
        // The seed is fixed and the standard defines the output of mt19937, so a failing round can
        // be run again.
        std::mt19937 rng(1515);
        for (int round = 0; round < 200; ++round) {
            paint::Block b;
            const int w = 1 + int(rng() % 12);
            const int h = 1 + int(rng() % 5);
            for (int l = 0; l < h; ++l) {
                irc::Row row;
                for (int col = 0; col < w; ++col) {
                    irc::Cell cell;
                    // The digit and the comma are the hard ones: right after a colour code they
                    // could be read as part of it, as when colour 4 before the text "1" turns into
                    // 41.
                    const char32_t chars[] = {U' ', U'\u2588', U'a', U'1', U',', U'\u00DB'};
                    cell.ch = chars[rng() % 6];
                    // About one cell in three keeps the default background, and the same goes for
                    // the foreground below, so the text also has to go back from a set colour to
                    // none.
                    if (rng() % 3)
                        cell.bg = irc::Colour::index(int(rng() % 99));
                    if (rng() % 3)
                        cell.fg = irc::Colour::index(int(rng() % 99));
                    cell.bold = rng() % 5 == 0;
                    cell.underline = rng() % 7 == 0;
                    row.push_back(cell);
                }
                b.rows.push_back(row);
            }
            const std::string text = paint::blockToIrc(b);
            const paint::Block back = paint::blockFromIrc(text);
            QCOMPARE(back.height(), h);
            // Default spaces at the end of the rows must come back too; a block of one such cell
            // still has a width of 1.
            QCOMPARE(back.width(), w);
            for (int l = 0; l < h; ++l)
                QVERIFY2(irc::sameLook(back.rows[std::size_t(l)], b.rows[std::size_t(l)]),
                         text.c_str());
        }
    }

    void blockFromIrcLineEnds() {
        // A line end after the last line adds no empty row, and both "\r\n" and a lone "\r" count
        // as one line end. The width is that of the longest row.
        QCOMPARE(paint::blockFromIrc("ab\r\ncde\n").height(), 2);
        QCOMPARE(paint::blockFromIrc("ab\rc").height(), 2);
        QCOMPARE(paint::blockFromIrc("ab\r\ncde").width(), 3);
    }

    void blockHtml() {
        paint::Block b;
        b.rows.push_back({bgCell(4, U'<', 0), bgCell(4, U'a', 0), bgCell(2)});
        const std::string html = paint::blockToHtml(b);
        QVERIFY(html.starts_with("<pre"));
        // The '<' is escaped, and the two cells with the same colours share one span; the third
        // has another background and so a style of its own.
        QVERIFY(html.find("&lt;a</span>") != std::string::npos);
        QVERIFY(html.find("color:#FFFFFF;background-color:#FF0000") != std::string::npos);
        QVERIFY(html.find("background-color:#00007F") != std::string::npos);
    }

    void moveRect() {
        Doc d{{q("^4,4ab  "), "    "}};
        paint::Canvas c = d.canvas();
        paint::moveRect(c, {{0, 0}, 2, 1}, 1, 1);
        d.apply(c.takeChanges());
        // The place moved from is left as default cells, not as a copy, and the two letters arrive
        // one line down and one column to the right with both colours.
        QVERIFY(irc::sameLook(d.row(0)[0], irc::Cell{}));
        QVERIFY(irc::sameLook(d.row(1)[1], bgCell(4, U'a', 4)));
        QVERIFY(irc::sameLook(d.row(1)[2], bgCell(4, U'b', 4)));
    }
};

QTEST_GUILESS_MAIN(TestPaintLogic)
#include "tst_paint_logic.moc"
