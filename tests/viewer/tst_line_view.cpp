/*
 * Feeds texts to the viewer's line splitting and painting and reads the results from memory, with
 * no window. A text goes through view(), which puts in the colour codes and calls IrcView() on the
 * shared state and the fake host; the tests then look at the grid's cells, the slots of ViewLines,
 * and the messages and visibility changes the host recorded. State lasts from one view to the next
 * within a case, so several tests first paint an old text and check how much of it remains. init()
 * starts each case afresh.
 */
#include "fake_viewer_host.h"
#include "support/irc_text.h"
#include "viewer/line_view.h"
#include "viewer/painter.h"
#include "viewer/viewer_palette.h"

#include <QtTest>

using namespace vextil;
using namespace vextil::testing;

namespace {

// Joins count copies of the line with CR LF. A final break begins one more, empty line, so
// lines(40, true) makes 41 lines for the splitter and lines(40, false) makes 40.
QByteArray lines(int count, bool finalBreak, const QByteArray& line = "^4x") {
    QByteArrayList list;
    for (int i = 0; i < count; ++i)
        list << line;
    return list.join("\r\n") + (finalBreak ? "\r\n" : "");
}

// Empty means unset: a slot holding an empty string still counts as filled.
bool viewLinesEmpty(const viewer::ViewLineSlots& viewLines) {
    return std::all_of(viewLines.begin(), viewLines.end(), [](const auto& s) { return !s; });
}

} // namespace

// Inherits the state, the fake host and view() from ViewerLogic. QObject has to stay the first
// base, as moc requires.
class TestLineView : public QObject, ViewerLogic {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before every test function and again before each data row, so no row
    // sees cells painted by another.
    void init() { reset(); }

    void split_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QByteArrayList>("expected");

        QTest::newRow("no line break") << QByteArray("abc") << true << QByteArrayList{"abc"};
        QTest::newRow("final line break")
            << QByteArray("abc\r\n") << true << QByteArrayList{"abc", ""};
        // An empty first line turns into one blank, while the empty line after a final break stays
        // empty. The rows below add the third case: an empty line in between becomes "/say".
        QTest::newRow("only a line break") << QByteArray("\r\n") << true << QByteArrayList{" ", ""};
        QTest::newRow("empty first line")
            << QByteArray("\r\nx") << true << QByteArrayList{" ", "x"};
        QTest::newRow("empty inner lines")
            << QByteArray("a\r\n\r\n\r\nb") << true << QByteArrayList{"a", "/say", "/say", "b"};
        QTest::newRow("empty line before the final break")
            << QByteArray("a\r\n\r\n") << true << QByteArrayList{"a", "/say", ""};
        // Only the pair CR LF ends a line here; a CR or LF alone stays in it as a character.
        QTest::newRow("lone CR and LF")
            << QByteArray("a\rb\nc\r\nd") << true << QByteArrayList{"a\rb\nc", "d"};
        QTest::newRow("40 lines") << lines(40, false) << true
                                  << QByteArrayList(40, QByteArray("^4x"));
        QTest::newRow("40 lines and a final break") << lines(40, true) << false << QByteArrayList{};
        // 39 breaks from lines() and one more make 40 breaks, so 41 lines, the last two of them
        // empty. Empty lines count towards the limit like others.
        QTest::newRow("40 lines and an empty 41st") << lines(39, true) + "\r\n"
                                                    << false << QByteArrayList{};
        QTest::newRow("41 lines") << lines(41, false) << false << QByteArrayList{};
        // Positions count from 1: after 32,765 letters the CR is character 32,766, the last place
        // where a break is accepted. One letter more, in the next row, and the text is refused.
        QTest::newRow("break at 32,766") << QByteArray(32765, 'a') + "\r\nb" << true
                                         << QByteArrayList{QByteArray(32765, 'a'), "b"};
        QTest::newRow("break at 32,767")
            << QByteArray(32766, 'a') + "\r\nb" << false << QByteArrayList{};
        // The position is counted from the start of the text, not of the line: 3 characters, then
        // 40,000, put the second break at 40,004. The row after it has no break behind the long
        // line and is accepted, so the limit is on breaks and not on length.
        QTest::newRow("second break past 32,767")
            << "a\r\n" + QByteArray(40000, 'b') + "\r\nc" << false << QByteArrayList{};
        QTest::newRow("long last line") << "a\r\n" + QByteArray(40000, 'b') << true
                                        << QByteArrayList{"a", QByteArray(40000, 'b')};
    }
    void split() {
        QFETCH(QByteArray, text);
        QFETCH(bool, accepted);
        QFETCH(QByteArrayList, expected);
        viewer::ViewLineSlots got;
        QCOMPARE(viewer::splitViewLines(bytes(text), got), accepted);
        // What a refused text leaves in the slots is not checked here.
        if (!accepted)
            return;
        // Lines are numbered from 1 and slot 0 stays unset, hence expected[i - 1] below.
        QVERIFY(!got[0]);
        for (int i = 1; i <= viewer::kViewRows; ++i) {
            if (i <= expected.size()) {
                // An empty last line must be set, to an empty string; only the slots past the last
                // line are unset.
                QVERIFY2(got[i], qPrintable(QString::number(i)));
                QCOMPARE(QByteArray::fromStdString(*got[i]), expected[i - 1]);
            } else {
                QVERIFY(!got[i]);
            }
        }
    }

    // The grid is hidden once while the lines are painted and shown at the end; between views
    // ViewLines is empty and CellCol back at 0.
    void fullViewPaintsAllCells() {
        // The largest view that fits: 40 rows of 100 characters. The codes in front take up no
        // cells, so the x's fill the columns from 0 to 99.
        view(lines(40, false, "^4,1" + QByteArray(100, 'x')));
        QVERIFY(host.messages.empty());
        QCOMPARE(host.visibility, (std::vector<bool>{false, true}));
        for (int r = 0; r < viewer::kViewRows; ++r)
            QCOMPARE(rowText(state.FG, r), QByteArray(100, 'x'));
        QCOMPARE(state.FG.cell(39, 99).fore, std::optional<std::int32_t>(0x0000FF));
        QVERIFY(viewLinesEmpty(state.ViewLines));
        QCOMPARE(int(state.CellCol), 0);
        QCOMPARE(int(state.LastLine), 40);
    }

    void emptyTextChangesNothing() {
        view("^4old");
        // Hides the grid and then clears the record, so that a call to show or hide it during the
        // empty view would leave an entry. The marker put into ViewLines likewise shows whether
        // the slots were touched.
        host.setGridVisible(false);
        host.visibility.clear();
        state.ViewLines[5] = "kept";
        viewer::IrcView(state, host, "");
        QCOMPARE(host.messages, std::vector<std::string>{viewer::kEmptyViewMessage});
        QVERIFY(host.visibility.empty());
        QCOMPARE(rowText(state.FG, 0), QByteArray("old"));
        QCOMPARE(state.ViewLines[5], std::optional<std::string>("kept"));
    }

    void overTheLimitPaintsNothingAndStaysHidden_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("40 lines and a final break") << lines(40, true, "^5new");
        QTest::newRow("41 lines") << lines(41, false, "^5new");
        // "^5new" is 5 characters once the code is in, and 5 + 32,761 = 32,766 come before the CR,
        // which is then character 32,767.
        QTest::newRow("break at 32,767") << "^5new" + QByteArray(32761, 'a') + "\r\nb";
    }
    void overTheLimitPaintsNothingAndStaysHidden() {
        QFETCH(QByteArray, text);
        view("^4old");
        host.visibility.clear();
        view(text);
        QCOMPARE(host.messages, std::vector<std::string>{viewer::kViewLimitMessage});
        // The grid is hidden before the text is found to be too long, and the refusal does not
        // show it again.
        QCOMPARE(host.visibility, std::vector<bool>{false});
        QCOMPARE(rowText(state.FG, 0), QByteArray("old"));
        QVERIFY(viewLinesEmpty(state.ViewLines));
        // The next good view shows the grid again.
        view("^5new");
        // The record was not cleared in between: the first false is from the refused view, the
        // other two entries from the good one.
        QCOMPARE(host.visibility, (std::vector<bool>{false, false, true}));
        QCOMPARE(rowText(state.FG, 0), QByteArray("new"));
    }

    // Lines without a colour code, the placeholders of empty lines among them, leave their rows
    // as the previous view left them; the lines after them keep their row numbers.
    void rowsFollowTheLines() {
        view(lines(5, false, "^3old"));
        // Six lines: a blank, "^4a", "/say", "no code", "^5b" and an empty one. Only the second
        // and fifth have codes, and painting one character over "old" leaves the rest of the row,
        // so rows 1 and 4 read "ald" and "bld".
        view("\r\n^4a\r\n\r\nno code\r\n^5b\r\n");
        QCOMPARE(rowText(state.FG, 0), QByteArray("old"));
        QCOMPARE(rowText(state.FG, 1), QByteArray("ald"));
        QCOMPARE(rowText(state.FG, 2), QByteArray("old"));
        QCOMPARE(rowText(state.FG, 3), QByteArray("old"));
        QCOMPARE(rowText(state.FG, 4), QByteArray("bld"));
        QCOMPARE(state.FG.cell(4, 0).fore, std::optional<std::int32_t>(0x3C3C96));
    }

    // Text in front of the first code is not painted; trailing spaces go before the codes are
    // searched, spaces between segments stay.
    void textAroundTheCodes() {
        // "ab " is dropped, "cd" and its two blanks take columns 0 to 3 in the first colour, and
        // "e" lands in column 4. Column 2 is therefore a painted blank, which the colour check
        // below relies on.
        view("ab ^4cd  ^5e   \r\n  ^6f");
        QCOMPARE(rowText(state.FG, 0), QByteArray("cd  e"));
        QCOMPARE(state.FG.cell(0, 2).fore, std::optional<std::int32_t>(0x0000FF));
        QCOMPARE(rowText(state.FG, 1), QByteArray("f"));
    }

    void refreshEmptiesTheGridFirst() {
        view("^4longer line");
        viewer::RefreshView(state, host, irc("^4short"));
        // Painted over the old text without emptying, the row would read "shortr line".
        QCOMPARE(rowText(state.FG, 0), QByteArray("short"));

        // An empty text: the grid is emptied, the message shown, the visibility kept.
        host.visibility.clear();
        viewer::RefreshView(state, host, "");
        QCOMPARE(rowText(state.FG, 0), QByteArray());
        QCOMPARE(host.messages, std::vector<std::string>{viewer::kEmptyViewMessage});
        QVERIFY(host.visibility.empty());
        QCOMPARE(state.CellFore, viewer::CarriedColour(0));
        QCOMPARE(state.CellBack, viewer::CarriedColour(0));
    }

    // A UTF-8 view paints one cell per character, each cell holding its character's bytes, and
    // counts the 100 columns in characters; an LF view cuts its lines at LF.
    void utf8AndLfViews() {
        const text::DocumentFormat utfLf{text::Encoding::Utf8, text::LineBreak::Lf};
        const std::string block = "\xE2\x96\x88";
        std::string wide;
        for (int i = 0; i < 100; ++i)
            wide += block;
        // Cut at LF, the text gives row 0 with four characters, row 1 with 100 blocks, an empty
        // line for row 2 and the accented letter in row 3. The literal is split before "a" because
        // a hex escape would otherwise take that letter in as another digit.
        viewer::IrcView(state, host,
                        irc("^4,1" + block +
                            "\xF0\x9F\x98\x80"
                            "a\r\n^5" +
                            wide + "\n\n^3,2\xC3\xA9\n"),
                        utfLf);
        QVERIFY(host.messages.empty());
        QCOMPARE(state.FG.cell(0, 0).text, block);
        QCOMPARE(state.FG.cell(0, 1).text, std::string("\xF0\x9F\x98\x80"));
        QCOMPARE(state.FG.cell(0, 2).text, std::string("a"));
        // The CR before the LF is a character of the line.
        QCOMPARE(state.FG.cell(0, 3).text, std::string("\r"));
        QCOMPARE(state.FG.cell(0, 0).back,
                 std::optional<std::int32_t>(viewer::paletteColourValue("1")));
        QCOMPARE(state.FG.cell(0, 2).fore,
                 std::optional<std::int32_t>(viewer::paletteColourValue("4")));
        // The 100 blocks are 300 bytes; counted in bytes, the row would be full after 33 of them.
        QCOMPARE(rowText(state.FG, 1), QByteArray::fromStdString(wide));
        QCOMPARE(state.FG.cell(1, 99).text, block);
        QCOMPARE(rowText(state.FG, 3), QByteArray("\xC3\xA9"));
        // The same bytes in a Windows-1252 view: a cell per byte, one line.
        reset();
        // Without a format given, the block's three bytes take columns 0 to 2 and "x" column 3.
        // The lone LF does not end the line, so nothing reaches row 1.
        viewer::IrcView(state, host, irc("^4" + block + "x\n^5y"));
        QCOMPARE(state.FG.cell(0, 0).text, std::string("\xE2"));
        QCOMPARE(state.FG.cell(0, 3).text, std::string("x"));
        QCOMPARE(rowText(state.FG, 1), QByteArray());
    }

    void splitCountsCharactersInUtf8() {
        // 32,765 blocks before the break: far more bytes, but the break is at character 32,766.
        std::string text;
        // 32,765 blocks of three bytes are 98,295 bytes, well past the limit if bytes were
        // counted.
        for (int i = 0; i < 32765; ++i)
            text += "\xE2\x96\x88";
        viewer::ViewLineSlots got;
        QVERIFY(viewer::splitViewLines(
            text + "\r\nb", got,
            text::DocumentFormat{text::Encoding::Utf8, text::LineBreak::CrLf}));
        QCOMPARE(*got[2], std::string("b"));
        // One more character moves the break to 32,767, so the limit is the same as in the split
        // rows, only counted in characters.
        QVERIFY(!viewer::splitViewLines(
            text + "x\r\nb", got,
            text::DocumentFormat{text::Encoding::Utf8, text::LineBreak::CrLf}));
    }
};

// The logic needs no widgets, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestLineView)
#include "tst_line_view.moc"
