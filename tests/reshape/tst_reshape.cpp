/*
 * Checks the reshape operations against a second, simpler implementation. The same edit is done
 * once through ArtLines, whose changes are applied to a Doc as byte runs, and once on a Model of
 * decoded cells, and the two results are compared by look. A Doc owns the lines that its ArtLines
 * reads through a callback, so it has to outlive it, and both changes() and the model are taken
 * before apply() rewrites those lines. Further tests cover refusals, kept bytes, mirrored
 * characters and mirrored painting.
 */
#include "irc/read_line.h"
#include "irc/same_look.h"
#include "paint/line_rules.h"
#include "paint/mirror_chars.h"
#include "paint/strokes.h"
#include "reshape/operations.h"

#include <QtTest>

#include <functional>
#include <string>
#include <vector>

using namespace vextil;
using paint::Flip;
using reshape::ArtLines;

namespace {

// A document as its lines, with the line break the runs are parted by.
struct Doc {
    std::vector<std::string> lines;
    paint::Charset charset = paint::Charset::Cp1252;
    std::string lineBreak = "\r\n";

    // The callback captures this and uses at(), so the Doc must stay in place while the ArtLines
    // is in use, and a line number out of range throws.
    ArtLines art() const {
        return ArtLines([this](int n) { return lines.at(std::size_t(n)); }, int(lines.size()),
                        charset);
    }
    // Goes from the last run to the first, because a run may put in more or fewer lines than it
    // takes out, and the first numbers of the runs before it must still fit. This relies on runs
    // in ascending order. With lines a, b, c and runs at 0 and 2, c is replaced before a grows
    // into two lines.
    void apply(const std::vector<paint::LineRun>& runs) {
        for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
            std::vector<std::string> parts;
            std::size_t start = 0;
            while (true) {
                const std::size_t end = it->bytes.find(lineBreak, start);
                // At the last part end is npos, and substr cuts the oversized length at the end of
                // the bytes. Empty bytes therefore give one empty part, which becomes one empty
                // line.
                parts.push_back(it->bytes.substr(start, end - start));
                if (end == std::string::npos)
                    break;
                start = end + lineBreak.size();
            }
            auto at = lines.begin() + it->first;
            at = lines.erase(at, at + it->count);
            lines.insert(at, parts.begin(), parts.end());
        }
    }
};

// The model: every line a row padded to the art's width, or the bytes of a line left alone.
struct ModelLine {
    bool alone = false;
    std::string bytes;
    irc::Row cells;
};
using Model = std::vector<ModelLine>;

// Works in two passes, since the width is known only after the last line is decoded. Lines left
// alone keep empty cells, so their text never widens the art: "ab", "/me waves", "cd" give a width
// of 2.
Model modelOf(const Doc& doc) {
    Model m;
    std::size_t width = 0;
    for (const std::string& line : doc.lines) {
        const paint::LineRule rule = paint::ruleFor(line);
        ModelLine ml;
        ml.alone = !rule.paintable;
        ml.bytes = line;
        if (rule.paintable)
            ml.cells = irc::readLine(std::string_view(line).substr(rule.prefixBytes),
                                     paint::decodingOf(doc.charset));
        width = std::max(width, ml.cells.size());
        m.push_back(ml);
    }
    for (ModelLine& ml : m) {
        if (!ml.alone)
            ml.cells.resize(width);
    }
    return m;
}

// Lines left alone count as 0 here because their cells stay empty; a model without painted cells
// has width 0.
std::size_t modelWidth(const Model& m) {
    std::size_t w = 0;
    for (const ModelLine& l : m)
        w = std::max(w, l.cells.size());
    return w;
}

ModelLine blankLine(std::size_t width) {
    ModelLine l;
    l.cells.resize(width);
    return l;
}

// Mirrors the half-open range from..to in place, first padding a short row so that the range
// exists. Reversing moves the cells, and mirrored() then turns the characters themselves: "ab/c"
// from 1 to 4 becomes "ac\b".
void mirrorRun(irc::Row& row, std::size_t from, std::size_t to) {
    row.resize(std::max(row.size(), to));
    std::reverse(row.begin() + long(from), row.begin() + long(to));
    for (std::size_t i = from; i < to; ++i)
        row[i].ch = paint::mirrored(row[i].ch, Flip::Horizontal);
}

using ModelOp = std::function<void(Model&)>;
using ArtOp = std::function<reshape::Outcome(ArtLines&)>;

struct Operation {
    const char* name;
    ArtOp art;
    ModelOp model;
};

// Pairs each call under test with the same edit written out on the model. The rectangle starts at
// row 1, column 1 and is 3 columns wide and 2 rows high, so the models below spell it as rows 1 to
// 2 and columns 1 to 3.
std::vector<Operation> operations() {
    const paint::CellRect inner{{1, 1}, 3, 2};
    return {
        {"size 3x2", [](ArtLines& a) { return reshape::resize(a, 3, 2); },
         [](Model& m) {
             m.resize(2);
             for (ModelLine& l : m)
                 if (!l.alone)
                     l.cells.resize(3);
         }},
        {"size 12x8", [](ArtLines& a) { return reshape::resize(a, 12, 8); },
         [](Model& m) {
             // Only the rows are grown. The extra columns up to 12 would be default cells, which
             // compareWithModel drops from both sides anyway.
             while (m.size() < 8)
                 m.push_back(blankLine(modelWidth(m)));
         }},
        {"insert row 1", [](ArtLines& a) { return reshape::insertRow(a, 1); },
         [](Model& m) { m.insert(m.begin() + 1, blankLine(modelWidth(m))); }},
        {"delete row 0", [](ArtLines& a) { return reshape::deleteRow(a, 0); },
         [](Model& m) { m.erase(m.begin()); }},
        {"insert column 1", [](ArtLines& a) { return reshape::insertColumn(a, 1); },
         [](Model& m) {
             // Inserting at begin() + 1 needs at least one cell per row, which the padding in
             // modelOf gives as long as some painted line has a character.
             for (ModelLine& l : m)
                 if (!l.alone)
                     l.cells.insert(l.cells.begin() + 1, irc::Cell{});
         }},
        {"delete column 0", [](ArtLines& a) { return reshape::deleteColumn(a, 0); },
         [](Model& m) {
             for (ModelLine& l : m)
                 if (!l.alone && !l.cells.empty())
                     l.cells.erase(l.cells.begin());
         }},
        {"crop", [inner](ArtLines& a) { return reshape::crop(a, inner); },
         [](Model& m) {
             // The tail goes first, while row numbers still match the document: dropping rows from
             // 3 on and then row 0 leaves rows 1 and 2.
             m.erase(m.begin() + std::min<std::size_t>(3, m.size()), m.end());
             m.erase(m.begin());
             for (ModelLine& l : m)
                 if (!l.alone) {
                     // Rows narrower than 4 cells are padded first, or begin() + 4 would lie past
                     // their end.
                     l.cells.resize(std::max<std::size_t>(l.cells.size(), 4));
                     l.cells = irc::Row(l.cells.begin() + 1, l.cells.begin() + 4);
                 }
         }},
        {"trim", [](ArtLines& a) { return reshape::trim(a); }, [](Model&) {}},
        {"flip across", [](ArtLines& a) { return reshape::flip(a, Flip::Horizontal); },
         [](Model& m) {
             const std::size_t w = modelWidth(m);
             for (ModelLine& l : m)
                 if (!l.alone)
                     mirrorRun(l.cells, 0, w);
         }},
        {"flip upside down", [](ArtLines& a) { return reshape::flip(a, Flip::Vertical); },
         [](Model& m) {
             // Lines left alone change places with the others but keep their text, as they have no
             // cells for the loop to mirror.
             std::reverse(m.begin(), m.end());
             for (ModelLine& l : m)
                 for (irc::Cell& c : l.cells)
                     c.ch = paint::mirrored(c.ch, Flip::Vertical);
         }},
        {"flip selection across",
         [inner](ArtLines& a) { return reshape::flip(a, Flip::Horizontal, inner); },
         [](Model& m) {
             for (std::size_t i = 1; i < 3 && i < m.size(); ++i)
                 if (!m[i].alone)
                     mirrorRun(m[i].cells, 1, 4);
         }},
        {"rotate", [](ArtLines& a) { return reshape::rotate180(a); },
         [](Model& m) {
             const std::size_t w = modelWidth(m);
             // Half a turn is both flips together: the row order is reversed, then each painted
             // row is mirrored across and its characters upside down.
             std::reverse(m.begin(), m.end());
             for (ModelLine& l : m)
                 if (!l.alone) {
                     mirrorRun(l.cells, 0, w);
                     for (irc::Cell& c : l.cells)
                         c.ch = paint::mirrored(c.ch, Flip::Vertical);
                 }
         }},
    };
}

struct Document {
    const char* name;
    Doc doc;
};

// The literals are split after "\x03" and before "bold" because a hex escape takes in as many hex
// digits as follow; "\x0304" would be read as one escape instead of a control byte and two digits.
std::vector<Document> documents() {
    return {
        {"cp1252 crlf",
         {{"\x03"
           "04,01ab/c",
           "/say \x03"
           "12(x]",
           "\x02"
           "bold\x02 <",
           "/me waves",
           "\x03"
           "09,02  ",
           "x%mzy"},
          paint::Charset::Cp1252,
          "\r\n"}},
        {"utf8 lf",
         {{"\x03"
           "04▀▌╔═",
           "\x03"
           "05,06 ◢/",
           "/msg bob hi", "▚▛ \x1F_u"},
          paint::Charset::Utf8,
          "\n"}},
    };
}

// The rows as the document now shows them, trailing default cells dropped, against the model.
void compareWithModel(const Doc& doc, Model model) {
    // Comparing the line counts first keeps the indexing below in range. A failed check returns
    // from this helper only, not from the test that called it.
    QCOMPARE(doc.lines.size(), model.size());
    for (std::size_t i = 0; i < model.size(); ++i) {
        const paint::LineRule rule = paint::ruleFor(doc.lines[i]);
        if (model[i].alone) {
            QCOMPARE(doc.lines[i], model[i].bytes);
            continue;
        }
        // A row the model paints must not come back in a form that ruleFor would leave alone; the
        // message shows the offending line.
        QVERIFY2(rule.paintable, doc.lines[i].c_str());
        irc::Row got = irc::readLine(std::string_view(doc.lines[i]).substr(rule.prefixBytes),
                                     paint::decodingOf(doc.charset));
        reshape::dropPadding(got, 0);
        irc::Row want = model[i].cells;
        reshape::dropPadding(want, 0);
        QCOMPARE(got.size(), want.size());
        for (std::size_t c = 0; c < want.size(); ++c)
            QVERIFY2(irc::sameLook(got[c], want[c]),
                     qPrintable(QStringLiteral("line %1 cell %2").arg(i).arg(c)));
    }
}

} // namespace

class TestReshape : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows carry positions rather than the objects, so documents() and operations() must give the
    // same order on each call. Two documents by twelve operations make 24 rows.
    void operationsMatchTheModel_data() {
        QTest::addColumn<int>("document");
        QTest::addColumn<int>("operation");
        const std::vector<Document> docs = documents();
        const std::vector<Operation> ops = operations();
        for (std::size_t d = 0; d < docs.size(); ++d)
            for (std::size_t o = 0; o < ops.size(); ++o)
                QTest::addRow("%s, %s", docs[d].name, ops[o].name) << int(d) << int(o);
    }
    void operationsMatchTheModel() {
        QFETCH(int, document);
        QFETCH(int, operation);
        Doc doc = documents()[std::size_t(document)].doc;
        const Operation op = operations()[std::size_t(operation)];
        Model model = modelOf(doc);
        op.model(model);
        // Trimming in the model: no trailing default cells, no blank lines at the end.
        if (std::string(op.name) == "trim") {
            // Stops at a line left alone or at a row with anything visible, and keeps at least one
            // row even if that is blank. Trailing cells need no trimming here, since the
            // comparison drops them.
            while (model.size() > 1 && !model.back().alone) {
                irc::Row r = model.back().cells;
                reshape::dropPadding(r, 0);
                if (!r.empty())
                    break;
                model.pop_back();
            }
        }
        const Doc before = doc;
        ArtLines art = doc.art();
        const reshape::Outcome out = op.art(art);
        QCOMPARE(QString::fromStdString(out.refused), QString());
        doc.apply(art.changes(doc.lineBreak));
        compareWithModel(doc, model);
        // Lines left alone keep their bytes wherever they went, and nothing else is lost.
        for (const std::string& line : before.lines) {
            // The line count guards against operations that remove rows, as these may rightly take
            // such a line with them: "size 3x2" keeps rows 0 and 1, so "/me waves" in row 3 is
            // gone.
            if (!paint::ruleFor(line).paintable && model.size() >= before.lines.size())
                QVERIFY(std::find(doc.lines.begin(), doc.lines.end(), line) != doc.lines.end());
        }
    }

    void untouchedLinesKeepTheirBytes() {
        // Hand-made bytes the writer would shorten stay as they are on lines nothing changed.
        Doc doc{{"\x03"
                 "04\x03"
                 "04ab",
                 "\x03"
                 "05xyz",
                 "\x02\x02q"},
                paint::Charset::Cp1252,
                "\r\n"};
        ArtLines art = doc.art();
        // Columns count from 0, so this takes the "z" out of "xyz".
        reshape::deleteColumn(art, 2);
        const std::vector<paint::LineRun> runs = art.changes(doc.lineBreak);
        // "ab" and "q" do not reach the column: only "xyz" is written.
        QCOMPARE(runs.size(), std::size_t(1));
        QCOMPARE(runs[0].first, 1);
        doc.apply(runs);
        QCOMPARE(doc.lines[0], std::string("\x03"
                                           "04\x03"
                                           "04ab"));
        QCOMPARE(doc.lines[2], std::string("\x02\x02q"));
    }

    void refusalsAndQuestions() {
        Doc doc{{"ab", "/me waves", "cd"}, paint::Charset::Cp1252, "\r\n"};
        ArtLines art = doc.art();
        // The selection covers row 1, "/me waves", which cannot be flipped in part. The refusal
        // has to leave the art as it was, hence no changes afterwards.
        QVERIFY(!reshape::flip(art, Flip::Vertical, paint::CellRect{{0, 0}, 2, 3}).refused.empty());
        QVERIFY(art.changes(doc.lineBreak).empty());
        QVERIFY(reshape::sizeCutsArt(art, 1, 3)); // cuts "b" and "d"
        QVERIFY(reshape::sizeCutsArt(art, 2, 2)); // cuts the line left alone
        // The art is 2 columns by 3 rows, so this size fits exactly; the longer text of "/me
        // waves" does not count as cut.
        QVERIFY(!reshape::sizeCutsArt(art, 2, 3));
        QVERIFY(!reshape::sizeCutsArt(art, 9, 9));
        QVERIFY(!reshape::resize(art, 0, 3).refused.empty());
        QVERIFY(!reshape::crop(art, paint::CellRect{}).refused.empty());
        const reshape::Outcome across = reshape::flip(art, Flip::Horizontal);
        QCOMPARE(across.skipped, std::vector<int>{1});
    }

    // A document never drops to zero lines: the change must replace "ab" with empty bytes, which
    // apply turns into one empty line.
    void deletingEveryLineLeavesOne() {
        Doc doc{{"ab"}, paint::Charset::Cp1252, "\r\n"};
        ArtLines art = doc.art();
        reshape::deleteRow(art, 0);
        doc.apply(art.changes(doc.lineBreak));
        QCOMPARE(doc.lines, std::vector<std::string>{""});
    }

    // Some characters stand in both tables with different partners, such as "▘", which pairs with
    // "▝" across and with "▖" up-down.
    void mirrorPairsGoBothWays_data() {
        QTest::addColumn<QString>("pair");
        QTest::addColumn<bool>("across");
        const char* across[] = {"/\\", "()", "<>", "[]", "{}", "▌▐", "▘▝", "▖▗", "▙▟", "▛▜",
                                "▚▞",  "◢◣", "◤◥", "┌┐", "└┘", "├┤", "╔╗", "╚╝", "╠╣", "╭╮"};
        const char* upDown[] = {"▀▄", "▘▖", "▝▗", "▛▙", "▜▟", "◢◥", "◣◤",  "┌└",
                                "┐┘", "┬┴", "╔╚", "╗╝", "╦╩", "╭╰", "/\\", "▲▼"};
        for (const char* p : across)
            QTest::addRow("across %s", p) << QString::fromUtf8(p) << true;
        for (const char* p : upDown)
            QTest::addRow("up-down %s", p) << QString::fromUtf8(p) << false;
    }
    // toUcs4 gives whole code points, so u[0] and u[1] are the two characters of the pair.
    void mirrorPairsGoBothWays() {
        QFETCH(QString, pair);
        QFETCH(bool, across);
        const QList<uint> u = pair.toUcs4();
        const Flip f = across ? Flip::Horizontal : Flip::Vertical;
        QCOMPARE(uint(paint::mirrored(u[0], f)), u[1]);
        QCOMPARE(uint(paint::mirrored(u[1], f)), u[0]);
    }
    // The round trip alone would also pass if "A" were swapped with some other character, so two
    // that must map to themselves are checked by value.
    void mirroringTwiceGivesTheCharacterBack() {
        for (char32_t ch = 0x20; ch < 0x2800; ++ch) {
            for (Flip f : {Flip::Horizontal, Flip::Vertical})
                QCOMPARE(uint(paint::mirrored(paint::mirrored(ch, f), f)), uint(ch));
        }
        QCOMPARE(uint(paint::mirrored(U'A', Flip::Horizontal)), uint(U'A'));
        QCOMPARE(uint(paint::mirrored(U'▀', Flip::Horizontal)), uint(U'▀'));
    }

    // With a width of 6, column c is mirrored to column 5 - c: typing at 1 also sets 4, and typing
    // at 0 also sets 5. The typed cell itself keeps its character.
    void mirroredTypingMirrorsTheCharacter() {
        Doc doc{{"      "}, paint::Charset::Utf8, "\n"};
        paint::Canvas canvas([&doc](int n) { return doc.lines.at(std::size_t(n)); }, 1,
                             paint::Charset::Utf8, "\n");
        paint::Mirror m;
        m.columns = true;
        m.width = 6;
        m.height = 1;
        paint::Painter painter(canvas, m);
        irc::Cell c;
        c.ch = U'(';
        painter.putCharacter({0, 1}, c);
        c.ch = U'▌';
        painter.putCharacter({0, 0}, c);
        QCOMPARE(uint(canvas.cell({0, 4}).ch), uint(U')'));
        QCOMPARE(uint(canvas.cell({0, 5}).ch), uint(U'▐'));
        QCOMPARE(uint(canvas.cell({0, 1}).ch), uint(U'('));
    }
};

// Runs without a GUI application, so no display is needed. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestReshape)
#include "tst_reshape.moc"
