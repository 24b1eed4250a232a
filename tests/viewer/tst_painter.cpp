#include "fake_viewer_host.h"
#include "support/irc_text.h"
#include "viewer/line_view.h"
#include "viewer/painter.h"
#include "viewer/viewer_palette.h"

#include <QtTest>

using namespace vextil;
using namespace vextil::testing;

namespace {

constexpr int kWhite = 0xFFFFFF;
// The carried values match no colour number and no expected colour in the table, so a cell showing
// one of them can only have got it from the earlier state.
constexpr int kCarriedFore = 0x0A0B0C;
constexpr int kCarriedBack = 0x0D0E0F;

// Red sits in the lowest byte. Colour 3, with red 80, green 190 and blue 100, gives 80 + 256 * 190
// + 65536 * 100 = 0x64BE50, the form in which the tests write it.
int rgb(int r, int g, int b) {
    return r + 256 * g + 65536 * b;
}

} // namespace

// QObject has to stay the first base, because moc requires it when a class has several.
// ViewerLogic is a private base and supplies the state, the host and the view() helper that the
// tests use unqualified.
class TestPainter : public QObject, ViewerLogic {
    Q_OBJECT

    int fore(int row, int col) const { return state.FG.cell(row, col).fore.value_or(-1); }
    // As in fore above, -1 stands for a cell whose colour was never set. Expected colours are zero
    // or more, so an unpainted cell cannot pass by accident.
    int back(int row, int col) const { return state.FG.cell(row, col).back.value_or(-1); }

private Q_SLOTS:
    // QtTest calls init before each test function and again before each data row, so no row sees
    // the colours, columns or messages of the row before it.
    void init() { reset(); }

    // One segment after the first of its line, with distinct carried colours so that "carried"
    // shows; the code is at position 1 and no other code follows.
    void afterCodeTable_data() {
        QTest::addColumn<QByteArray>("afterCodeAndRest");
        QTest::addColumn<int>("fore");
        QTest::addColumn<int>("back");
        QTest::addColumn<QByteArray>("segment");

        // Colour 4 is pure red, 0x0000FF. Colour 1 is red 1 with no green or blue, so the value 1
        // here is nearly black and differs from 0.
        QTest::newRow("4,1ab: pair, comma second")
            << QByteArray("4,1ab") << 0x0000FF << 1 << QByteArray("ab");
        QTest::newRow("04,01: pair, comma third")
            << QByteArray("04,01Zq") << 0x0000FF << 1 << QByteArray("Zq");
        QTest::newRow("4,12x: two-digit background")
            << QByteArray("4,12x") << 0x0000FF << 0xFF0000 << QByteArray("x");
        QTest::newRow("12,3x: one-digit background")
            << QByteArray("12,3x") << 0xFF0000 << 0x64BE50 << QByteArray("x");
        // The background number stops at the second comma: 2 gives 0x800000 and ",3" is left as
        // text.
        QTest::newRow("1,2,3: second comma is text")
            << QByteArray("1,2,3") << 1 << 0x800000 << QByteArray(",3");
        // A comma counts only directly after the foreground digits. Here x comes between them, so
        // the comma and the 2 are painted and the background stays carried.
        QTest::newRow("1x,2y: single")
            << QByteArray("1x,2y") << 1 << kCarriedBack << QByteArray("x,2y");
        // Numbers above 15 have no entry in the table and are used as the colour value itself, so
        // 45 becomes 45, a dark red.
        QTest::newRow("45abc: decimal value")
            << QByteArray("45abc") << 45 << kCarriedBack << QByteArray("abc");
        QTest::newRow("16x: decimal value")
            << QByteArray("16x") << rgb(16, 0, 0) << kCarriedBack << QByteArray("x");
        QTest::newRow("99,99x: decimal values")
            << QByteArray("99,99x") << 99 << 99 << QByteArray("x");
        // One character after the code is used up even when it is no digit: the a vanishes, the
        // painted text starts at b, and both colours stay carried.
        QTest::newRow("ab123: letter consumed")
            << QByteArray("ab123") << kCarriedFore << kCarriedBack << QByteArray("b123");
        // The space is used up in this row and the next. Four characters after it reset the
        // colours to 1 on white, while three leave the carried ones.
        QTest::newRow("space and four: reset")
            << QByteArray(" abcd") << 1 << kWhite << QByteArray("abcd");
        QTest::newRow("space and three: no reset")
            << QByteArray(" abc") << kCarriedFore << kCarriedBack << QByteArray("abc");
        // A single background digit at the very end of the line is not taken as a background, so
        // ",2" is painted. With two digits, as in the next row, the pair is read and no text
        // remains.
        QTest::newRow("1,2 at the end: single")
            << QByteArray("1,2") << 1 << kCarriedBack << QByteArray(",2");
        QTest::newRow("1,23 at the end: pair, no text")
            << QByteArray("1,23") << 1 << 23 << QByteArray();
        QTest::newRow("nothing after the code")
            << QByteArray() << kCarriedFore << kCarriedBack << QByteArray();
    }
    void afterCodeTable() {
        QFETCH(QByteArray, afterCodeAndRest);
        QFETCH(int, fore);
        QFETCH(int, back);
        QFETCH(QByteArray, segment);

        state.ViewLines[1] = bytes("\x03" + afterCodeAndRest);
        // LastLine equal to the line being painted marks that line as already begun. Without this
        // the segment would count as the first of its line and the carried colours set below would
        // give way to the reset ones.
        state.LastLine = 1;
        state.CellFore = kCarriedFore;
        state.CellBack = kCarriedBack;
        // The third argument is at most the five characters after the code. Then come the code's
        // position, the position of the next code, with 0 for none, and the line number.
        viewer::PaintShapes(state, host, bytes(afterCodeAndRest.left(5)), 1, 0, 1);

        QCOMPARE(rowText(state.FG, 0), segment);
        for (int c = 0; c < segment.size(); ++c) {
            QCOMPARE(this->fore(0, c), fore);
            QCOMPARE(this->back(0, c), back);
            QCOMPARE(state.FG.cell(0, c).alignment,
                     std::uint8_t(viewer::CellGrid::AlignCenterCenter));
        }
        // The column moves on by exactly the characters painted, which is where the next segment
        // of the line starts.
        QCOMPARE(int(state.CellCol), int(segment.size()));
        // For rows without text the loop above checks nothing, so these two lines are what prove
        // their colours. "1,23" must pass on 1 and 23 although no cell shows them.
        QCOMPARE(state.CellFore, viewer::CarriedColour(fore));
        QCOMPARE(state.CellBack, viewer::CarriedColour(back));
        QCOMPARE(int(state.LastLine), 1);
        QVERIFY(host.messages.empty());
    }

    // Every written form, as foreground and as background, against the table's red, green and
    // blue.
    void palette_data() {
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<int>("colourValue");
        // The index is the colour number and the three values are red, green and blue.
        const int table[16][3] = {
            {255, 255, 255}, {1, 0, 0},      {0, 0, 128},     {80, 190, 100},
            {255, 0, 0},     {150, 60, 60},  {160, 0, 160},   {255, 130, 0},
            {255, 250, 25},  {0, 255, 0},    {80, 190, 200},  {0, 250, 255},
            {0, 0, 255},     {255, 80, 240}, {100, 100, 100}, {200, 200, 200}};
        // Numbers below 10 get a second row with a leading zero, since 4 and 04 must give the same
        // colour. That makes 26 rows from the table and 29 with the three plain values below.
        for (int n = 0; n < 16; ++n) {
            const int value = rgb(table[n][0], table[n][1], table[n][2]);
            QTest::addRow("%d", n) << QByteArray::number(n) << value;
            if (n < 10)
                QTest::addRow("0%d", n) << ("0" + QByteArray::number(n)) << value;
        }
        QTest::newRow("16") << QByteArray("16") << 16;
        QTest::newRow("45") << QByteArray("45") << 45;
        QTest::newRow("99") << QByteArray("99") << 99;
    }
    void palette() {
        QFETCH(QByteArray, form);
        QFETCH(int, colourValue);
        QCOMPARE(viewer::paletteColourValue(bytes(form)), colourValue);
        // The same form serves as foreground and background, as in "^04,04x". The x ends the
        // second number and is the one character painted.
        view("^" + form + "," + form + "x");
        QCOMPARE(rowText(state.FG, 0), QByteArray("x"));
        QCOMPARE(fore(0, 0), colourValue);
        QCOMPARE(back(0, 0), colourValue);
    }

    void coloursFlowAlongALineAndResetAtTheNext() {
        // y keeps the background of x; b keeps both; the bare code at the end passes 5 on.
        view("^4,8x^3y^ab\r\n^3z^5");
        // The a after the bare code is used up, so b follows y directly in the row.
        QCOMPARE(rowText(state.FG, 0), QByteArray("xyb"));
        QCOMPARE(fore(0, 1), 0x64BE50);
        QCOMPARE(back(0, 1), 0x19FAFF);
        QCOMPARE(fore(0, 2), 0x64BE50);
        QCOMPARE(back(0, 2), 0x19FAFF);
        QCOMPARE(rowText(state.FG, 1), QByteArray("z"));
        QCOMPARE(fore(1, 0), 0x64BE50);
        // The first line ended with background 8. White here shows that a new line starts from the
        // reset colours rather than from the carried ones.
        QCOMPARE(back(1, 0), kWhite);
        // The closing "^5" has no text but still changes the carried foreground, to colour 5. The
        // background stays the white that the second line began with.
        QCOMPARE(state.CellFore, viewer::CarriedColour(0x3C3C96));
        QCOMPARE(state.CellBack, viewer::CarriedColour(kWhite));
        QCOMPARE(int(state.LastLine), 2);
    }

    void doubledCodeStartsFromBlackOnWhite() {
        // Only two characters follow the last code, too few for the reset by a space and four
        // more, so black on white for z can come only from the doubling.
        view("^4,8x^^3y^^ z");
        QCOMPARE(rowText(state.FG, 0), QByteArray("xyz"));
        QCOMPARE(fore(0, 1), 0x64BE50);
        QCOMPARE(back(0, 1), kWhite);
        // A bare code would carry 3; after a doubled one it is black on white.
        QCOMPARE(fore(0, 2), 1);
        QCOMPARE(back(0, 2), kWhite);
    }

    // After Refresh the carried colours are 0, which reads as colour number 0 (white), not as
    // black; a plain IRC View of the same line carries the earlier view's colours instead.
    void refreshCarriesZeroAsWhite_data() {
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("fore");
        QTest::addColumn<int>("back");
        QTest::newRow("refresh, background carried")
            << true << QByteArray("^3y") << 0x64BE50 << kWhite;
        // The a is used up without naming a colour, so y shows both carried values, and a carried
        // 0 comes out as white for each.
        QTest::newRow("refresh, both carried") << true << QByteArray("^ay") << kWhite << kWhite;
        QTest::newRow("IRC View, background carried")
            << false << QByteArray("^3y") << 0x64BE50 << 0x800000;
    }
    void refreshCarriesZeroAsWhite() {
        QFETCH(bool, refresh);
        QFETCH(QByteArray, text);
        QFETCH(int, fore);
        QFETCH(int, back);
        view("^4,2x");
        QCOMPARE(int(state.LastLine), 1);
        if (refresh)
            viewer::RefreshView(state, host, irc(bytes(text)));
        else
            view(text);
        QCOMPARE(rowText(state.FG, 0), QByteArray("y"));
        QCOMPARE(this->fore(0, 0), fore);
        QCOMPARE(this->back(0, 0), back);
    }

    void dragPaintsWhiteOnBlack() {
        host.drag = true;
        view("^4,2ab^3c^12,13");
        QCOMPARE(rowText(state.FG, 0), QByteArray("abc"));
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(fore(0, c), kWhite);
            QCOMPARE(back(0, c), 1);
        }
        // A code without text passes its own colours on; Drag plays no part there.
        QCOMPARE(state.CellFore, viewer::CarriedColour(0xFF0000));
        QCOMPARE(state.CellBack, viewer::CarriedColour(0xF050FF));

        // Here the last segment has text, and what it passes on are the Drag colours it was
        // painted with, not colour 3 and the carried background.
        view("^4,2ab^3c");
        QCOMPARE(state.CellFore, viewer::CarriedColour(kWhite));
        QCOMPARE(state.CellBack, viewer::CarriedColour(1));
    }

    void sampleVariables_data() {
        QTest::addColumn<QByteArray>("segment");
        QTest::addColumn<QByteArray>("azNick");
        QTest::addColumn<QByteArray>("painted");
        const QByteArray bobby("   Bobby    ");
        // The channel token is matched in lower case only, while the %az, %me and %mz tokens below
        // are found in any case.
        QTest::newRow("%cz exact") << QByteArray("x%czy") << bobby << QByteArray("x#Vextilersy");
        QTest::newRow("%CZ left alone") << QByteArray("%CZ") << bobby << QByteArray("%CZ");
        QTest::newRow("%AZ any case") << QByteArray("%AZ!") << bobby << bobby + "!";
        QTest::newRow("%az then %nn") << QByteArray("%az%nn") << bobby << bobby + "<vextily>";
        QTest::newRow("first %nn only")
            << QByteArray("%nn%NN") << bobby << QByteArray("<vextily>%NN");
        QTest::newRow("%Mz") << QByteArray("<%Mz>") << bobby << QByteArray("<  me  >");
        QTest::newRow("%mE") << QByteArray("<%mE>") << bobby << QByteArray("<  me  >");
        // One own-nick token is replaced per segment, whichever of the two comes first. The other
        // stays as text, as the next row shows for the reverse order.
        QTest::newRow("%me before %mz")
            << QByteArray("a%meb%mzc") << bobby << QByteArray("a  me  b%mzc");
        QTest::newRow("%mz before %me")
            << QByteArray("a%mzb%mec") << bobby << QByteArray("a  me  b%mec");
        // Replacement runs in a fixed order, %az before %nn, so a nick that itself reads "%nn" is
        // replaced once more.
        QTest::newRow("a value holding a later token")
            << QByteArray("%az") << QByteArray("%nn") << QByteArray("<vextily>");
        // The letter is counted in the nick without its outer blanks: the third of "Bobby" is b.
        // The result replaces the whole segment with a space, the letter and a space, which is why
        // "xyz" disappears in the %c2 row.
        QTest::newRow(" %z3") << QByteArray(" %z3 ") << bobby << QByteArray(" b ");
        QTest::newRow(" %z1") << QByteArray(" %z1") << bobby << QByteArray(" B ");
        QTest::newRow(" %c2") << QByteArray(" %c2xyz") << bobby << QByteArray(" o ");
        QTest::newRow(" %z10 reads one digit") << QByteArray(" %z10") << bobby << QByteArray(" B ");
        // Without its blanks the nick is "ab" and has no fourth letter, so only the two
        // surrounding spaces remain. Counting the blanks would have given b.
        QTest::newRow("name shorter than the number")
            << QByteArray(" %z4") << QByteArray("  ab") << QByteArray("  ");
        QTest::newRow("%C and %Z in capitals")
            << QByteArray("%C1%Z") << bobby << QByteArray("%C1%Z");
    }
    void sampleVariables() {
        QFETCH(QByteArray, segment);
        QFETCH(QByteArray, azNick);
        QFETCH(QByteArray, painted);
        host.record.myNick = "  me  ";
        host.record.azNick = bytes(azNick);
        // A segment in this table must not start with a digit, because it would join the
        // background number: 1 followed by 2 would be read as colour 12.
        view("^4,1" + segment);
        QCOMPARE(rowText(state.FG, 0), painted);
        QVERIFY(host.messages.empty());
        QCOMPARE(int(state.LastLine), 1);
    }

    // The nick-letter form that cannot be read shows the message once and paints nothing; the
    // next segment paints on.
    void sampleVariableFailures_data() {
        QTest::addColumn<QByteArray>("segment");
        // In the rows above that work, the digit is the segment's fourth character. Here that
        // place is missing, holds x, holds 0, or, once the channel name is put in, falls inside
        // that name.
        QTest::newRow("%z3 too short") << QByteArray("%z3");
        QTest::newRow("not a digit") << QByteArray(" %zx");
        QTest::newRow("digit 0") << QByteArray(" %z0");
        QTest::newRow("%c after the channel") << QByteArray("%cz %c2");
    }
    void sampleVariableFailures() {
        QFETCH(QByteArray, segment);
        view("^4,1" + segment + "^5ok");
        QCOMPARE(host.messages, std::vector<std::string>{viewer::kPainterMessage});
        QCOMPARE(rowText(state.FG, 0), QByteArray("ok"));
        QCOMPARE(fore(0, 0), 0x3C3C96);
        // The failed call kept the reset colours and did not count as finished.
        QCOMPARE(back(0, 0), kWhite);
    }

    // A segment that becomes empty through replacement differs from a code without text: its 5 and
    // 3 are dropped and the earlier 4 and 2 stay carried.
    void emptiedSegmentKeepsTheCarriedColours() {
        host.record.myNick = "";
        view("^4,2ab^5,3%me");
        QCOMPARE(rowText(state.FG, 0), QByteArray("ab"));
        QCOMPARE(state.CellFore, viewer::CarriedColour(0x0000FF));
        QCOMPARE(state.CellBack, viewer::CarriedColour(0x800000));
        QCOMPARE(int(state.LastLine), 1);
        QVERIFY(host.messages.empty());
    }

    // Column 100 does not exist: the segment that reaches it and every later one with text
    // fail, the first with the message; the next line paints from column 0.
    void lineLongerThanTheGrid() {
        // The 99 letters fill columns 0 to 98, the first b takes column 99 and the second b fails.
        // "^6cc" then fails silently, and "^7" has no text to place.
        view("^4" + QByteArray(99, 'a') + "^5bb^6cc^7\r\n^9x");
        QCOMPARE(rowText(state.FG, 0), QByteArray(99, 'a') + "b");
        QCOMPARE(fore(0, 99), 0x3C3C96);
        QCOMPARE(host.messages, std::vector<std::string>{viewer::kPainterMessage});
        QCOMPARE(host.gridVisibleAtMessage, std::vector<bool>{false});
        QCOMPARE(rowText(state.FG, 1), QByteArray("x"));
        QCOMPARE(fore(1, 0), 0x00FF00);
        // The grid is hidden once before painting and shown once after it, even though a segment
        // failed in between.
        QCOMPARE(host.visibility, (std::vector<bool>{false, true}));
    }

    void failureAtColumn100LeavesTheState() {
        state.ViewLines[1] = irc(bytes("^4,2" + QByteArray(101, 'a') + "^5b"));
        // Counting from 1, the code and "4,2" take positions 1 to 4 and the 101 letters take 5 to
        // 105, so the next code stands at 106.
        viewer::PaintShapes(state, host, "4,2aa", 1, 106, 1);
        QCOMPARE(rowText(state.FG, 0), QByteArray(100, 'a'));
        QCOMPARE(int(state.CellCol), 100);
        QCOMPARE(int(state.LastLine), 0);
        // Running out of columns still passes on the segment's own colours, unlike a sample
        // variable that cannot be read, which leaves the carried ones alone.
        QCOMPARE(state.CellFore, viewer::CarriedColour(0x0000FF));
        QCOMPARE(state.CellBack, viewer::CarriedColour(0x800000));
        QCOMPARE(host.messages.size(), std::size_t(1));
        // Still at column 100: the next code of the line fails the same way, without a second
        // message.
        viewer::PaintShapes(state, host, "5b", 106, 0, 1);
        QCOMPARE(host.messages.size(), std::size_t(1));
        QCOMPARE(rowText(state.FG, 0), QByteArray(100, 'a'));
        QCOMPARE(int(state.CellCol), 100);
        QCOMPARE(int(state.LastLine), 0);
    }

    // Every failure of a view, on any line and of either kind, is told in one message, and
    // each view tells it again; the rest of the view is painted all the same.
    void messageOncePerView_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("lastRow");
        QByteArray forty = "^4" + QByteArray(100, 'a');
        for (int i = 0; i < 40; ++i)
            forty += "^5b";
        QTest::newRow("40 codes past column 100") << forty + "\r\n^3ok" << QByteArray("ok");
        // Three lines fail here, the first and third at column 100 and the second on a variable,
        // yet the view must still reach the fourth line and give a single message.
        QTest::newRow("long lines and bad variables")
            << "^4" + QByteArray(101, 'a') + "^5b\r\n^4%z3\r\n^4" + QByteArray(100, 'c') +
                   "^6d\r\n^3ok"
            << QByteArray("ok");
    }
    void messageOncePerView() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, lastRow);
        for (int viewNo = 1; viewNo <= 2; ++viewNo) {
            view(text);
            // The host keeps its messages across both rounds, so one is expected after the first
            // view and two after the second.
            QCOMPARE(host.messages,
                     std::vector<std::string>(std::size_t(viewNo), viewer::kPainterMessage));
            QCOMPARE(rowText(state.FG, 0), QByteArray(100, 'a'));
            // Each line break moves on one row, so their count is the row index of the last line:
            // three breaks put "ok" in row 3.
            const int last = static_cast<int>(text.count("\r\n"));
            QCOMPARE(rowText(state.FG, last), lastRow);
        }
    }

    void gridCellsFailOutsideTheGrid() {
        viewer::CellGrid grid(40, 100);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.setCol(100));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.setRow(40));
        // Rows run from 0 to 39 and columns from 0 to 99. The setters act on the cell chosen by
        // setRow and setCol, so both must be called before a colour or text is set.
        grid.setRow(39);
        grid.setCol(99);
        grid.setCellBackColor(5);
        grid.setText("x");
        QCOMPARE(grid.cell(39, 99).back, std::optional<std::int32_t>(5));
        grid.clear();
        QCOMPARE(grid.cell(39, 99), viewer::CellGrid::Cell{});
    }
};

// No widget is created, so a plain core application is enough and the test needs no display. The
// moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPainter)
#include "tst_painter.moc"
