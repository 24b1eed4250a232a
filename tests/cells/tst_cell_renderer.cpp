/*
 * Checks the pictures drawn from lines of text with colour codes by looking at single pixels.
 * shown() turns raw lines into the form the renderer takes, render() draws them on a grid of equal
 * cells, and at() and ink() find a cell again from the renderer's own cell size. No test holds a
 * fixed pixel size, so the results do not hang on the font's exact measures. Where glyph shapes
 * matter, amounts of ink are compared and not exact pictures.
 */
#include "cells/cell_renderer.h"
#include "cells/shown_line.h"
#include "irc/palette.h"

#include <QFont>
#include <QGuiApplication>
#include <QtTest>

#include <vector>

using namespace vextil;
using namespace vextil::cells;

namespace {

QFont artFont() {
    // The style hint lets Qt fall back on another fixed-width font where this one is not
    // installed.
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(9);
    return f;
}

std::vector<cells::ShownLine> shown(std::initializer_list<std::string> lines) {
    std::vector<cells::ShownLine> out;
    for (const std::string& l : lines)
        out.push_back(cells::showLine(l));
    return out;
}

// The colour at a point inside a cell, by default its top-left pixel. The mask drops the alpha
// byte, so the result compares directly with 0xRRGGBB values such as those of irc::rgbOf.
QRgb at(const QImage& img, const cells::CellRenderer& r, int line, int col, QPoint in = {0, 0}) {
    const QSize c = r.cellSize();
    return img.pixel(col * c.width() + in.x(), line * c.height() + in.y()) & 0xFFFFFF;
}

// Pixels in a cell darker than mid grey.
int ink(const QImage& img, const cells::CellRenderer& r, int line, int col) {
    // Each comparison adds 0 or 1. The count means ink only with dark text on a light ground; on a
    // black ground nearly the whole cell would count.
    const QSize c = r.cellSize();
    int n = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            n += qGray(img.pixel(col * c.width() + x, line * c.height() + y)) < 128;
    return n;
}

} // namespace

class TestCellRenderer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The colour a cell's background shows, at its top-left pixel.
    void backgrounds_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("column");
        QTest::addColumn<uint>("rgb");
        QTest::newRow("light default") << QByteArray("ab") << false << 0 << 0xFFFFFFu;
        QTest::newRow("dark default") << QByteArray("ab") << true << 0 << 0x000000u;
        QTest::newRow("past the line's end") << QByteArray("a\r") << true << 0 << 0x000000u;
        // The code is split from its digits because \x031 would be read as a single escape.
        // Foreground 1 and background 2 are set, and the corner pixel shows the latter.
        QTest::newRow("colour 2") << QByteArray("\x03"
                                                "1,2x")
                                  << false << 0 << irc::rgbOf(2);
        QTest::newRow("colour 52") << QByteArray("\x03"
                                                 "1,52x")
                                   << false << 0 << irc::rgbOf(52);
        QTest::newRow("colour 98") << QByteArray("\x03"
                                                 "1,98x")
                                   << true << 0 << irc::rgbOf(98);
        // Colour 99 stands for no colour of its own, so in the dark scheme the cell is black like
        // an uncoloured one.
        QTest::newRow("99 is the default") << QByteArray("\x03"
                                                         "1,99x")
                                           << true << 0 << 0x000000u;
        QTest::newRow("hex") << QByteArray("\x04"
                                           "102030,A0B0C0x")
                             << false << 0 << 0xA0B0C0u;
        // Foreground 4 and background 2 change places, so the corner shows 4.
        QTest::newRow("reverse: foreground as background") << QByteArray("\x03"
                                                                         "4,2\x16x")
                                                           << false << 0 << irc::rgbOf(4);
        QTest::newRow("reverse of the light defaults")
            << QByteArray("\x16x") << false << 0 << 0x000000u;
        // The dark scheme's default text is a light grey and not pure white, and reversing brings
        // that grey into the background.
        QTest::newRow("reverse of the dark defaults")
            << QByteArray("\x16 ") << true << 0 << 0xD2D2D2u;
        // The letter is column 0 and the spaces are columns 1 to 3, so this looks at the very last
        // cell of the line. Spaces at the end must keep their colour.
        QTest::newRow("trailing coloured spaces") << QByteArray("\x03"
                                                                "1,4a   ")
                                                  << false << 3 << irc::rgbOf(4);
        // The full block fills its cell up to the corner, so this is a row where the corner shows
        // the foreground without any reversing.
        QTest::newRow("full shade is the foreground") << QByteArray("\x03"
                                                                    "4,2\xE2\x96\x88")
                                                      << false << 0 << irc::rgbOf(4);
        // White on black at half strength: half of 255 is 127.5, which comes out as 0x80 in each
        // channel. The shade is an even blend, not a pattern of dots.
        QTest::newRow("half shade blends") << QByteArray("\x03"
                                                         "0,1\xE2\x96\x92")
                                           << false << 0 << 0x808080u;
    }
    void backgrounds() {
        QFETCH(QByteArray, line);
        QFETCH(bool, dark);
        QFETCH(int, column);
        QFETCH(uint, rgb);
        cells::CellRenderer r(artFont());
        r.setScheme(dark ? cells::Scheme::Dark : cells::Scheme::Light);
        // A longer second line, so that the first has cells past its end.
        const auto lines = shown({line.toStdString(), std::string(8, 'x')});
        const QImage img = r.render(lines);
        // The picture is as wide as the longest line, 8 cells, and has one row of cells per line.
        QCOMPARE(img.size(), QSize(8 * r.cellSize().width(), 2 * r.cellSize().height()));
        // Compared as hex text, so that a failure prints colours that can be read.
        QCOMPARE(QString::number(at(img, r, 0, column), 16), QString::number(rgb, 16));
    }

    void zoomTwoDoublesEveryCell() {
        cells::CellRenderer one(artFont());
        cells::CellRenderer two(artFont(), 2.0);
        // The cell is exactly twice as large, with no rounding of its own, which keeps every
        // column at twice its old position.
        QCOMPARE(two.cellSize(), one.cellSize() * 2);
        const auto lines = shown({"\x03"
                                  "4,2ab",
                                  "\x03"
                                  "3,5cd"});
        const QImage a = one.render(lines);
        const QImage b = two.render(lines);
        QCOMPARE(b.size(), a.size() * 2);
        // The same colours at the same places, scaled.
        for (int line = 0; line < 2; ++line)
            for (int col = 0; col < 2; ++col)
                QCOMPARE(at(b, two, line, col), at(a, one, line, col));
    }

    void attributesDraw() {
        cells::CellRenderer r(artFont(), 2.0);
        // Each code is switched on and off again, so every attribute stands alone. The columns
        // are: 0 plain, 1 bold, 2 underlined, 3 and 4 struck through (a space, then x), 5 and 6
        // italic (a space, then x).
        const auto lines = shown({"x\x02x\x02\x1Fx\x1F\x1E x\x1E\x1D x"});
        const QImage img = r.render(lines);
        const int plain = ink(img, r, 0, 0);
        QVERIFY(plain > 0);
        QVERIFY(ink(img, r, 0, 1) > plain); // bold
        QVERIFY(ink(img, r, 0, 2) > plain); // underlined
        QVERIFY(ink(img, r, 0, 3) > 0);     // a struck-through space
        // Underline and strikethrough run through the whole cell: left and right edge.
        const int w = r.cellSize().width();
        // Looks for one pixel row that is dark at both the first and the last column of the cell.
        // A line drawn only under the glyph would leave gaps between neighbouring cells and fail
        // here.
        auto rowHasInkAtBothEdges = [&](int col) {
            for (int y = 0; y < r.cellSize().height(); ++y)
                if (qGray(img.pixel(col * w, y)) < 128 &&
                    qGray(img.pixel(col * w + w - 1, y)) < 128)
                    return true;
            return false;
        };
        QVERIFY(rowHasInkAtBothEdges(2));
        QVERIFY(rowHasInkAtBothEdges(3));
        // The plain x is the counter-check: a letter alone must not reach both edges in the same
        // row.
        QVERIFY(!rowHasInkAtBothEdges(0));
        // Italics lean: different ink than the upright letter, not none.
        QVERIFY(ink(img, r, 0, 6) > 0);
    }

    void gridLines() {
        cells::CellRenderer r(artFont());
        r.setGrid(true);
        const auto lines = shown({"\x03"
                                  "0,0  ",
                                  "\x03"
                                  "0,0  "});
        const QImage img = r.render(lines);
        const QSize c = r.cellSize();
        // The lines lie on the last pixel column and the last pixel row of a cell. The other
        // coordinate is 2, and the point 2, 2 further down lies inside the cell, where the white
        // must stay.
        QVERIFY(at(img, r, 0, 0, {c.width() - 1, 2}) != 0xFFFFFFu);
        QVERIFY(at(img, r, 0, 0, {2, c.height() - 1}) != 0xFFFFFFu);
        QCOMPARE(at(img, r, 0, 0, {2, 2}), 0xFFFFFFu);
        r.setGrid(false);
        // Drawn anew after the grid is switched off, so a grid kept from the earlier picture would
        // show.
        QCOMPARE(at(r.render(lines), r, 0, 0, {c.width() - 1, 2}), 0xFFFFFFu);
    }

    void dimmedLinesFade() {
        cells::CellRenderer r(artFont());
        // "/msg " takes columns 0 to 4, so column 6 is the second X of the first line. Text and
        // ground are both black there, so the glyph's shape cannot change what the pixel shows.
        const auto lines = shown({"/msg \x03"
                                  "1,1XXXX",
                                  "\x03"
                                  "1,1XXXXXXXXX"});
        QVERIFY(lines[0].dimmed);
        const QImage img = r.render(lines);
        QCOMPARE(at(img, r, 1, 6), 0x000000u);
        const QRgb dim = at(img, r, 0, 6);
        // A range and not an exact grey: the black must be clearly lighter than on the undimmed
        // line, yet still differ from the white ground.
        QVERIFY(qGray(dim) > 100 && qGray(dim) < 220);
    }

    void charactersOutsideTheFontStillDraw() {
        cells::CellRenderer r(artFont(), 2.0);
        // Arabic-Indic digit two, as Windows-1252 "Û²" reads in UTF-8 clients.
        const auto lines = shown({"\xDB\xB2"});
        // The two bytes are read as one UTF-8 character and take one cell, not two.
        QCOMPARE(lines[0].row.size(), std::size_t(1));
        QVERIFY(ink(r.render(lines), r, 0, 0) > 0);
    }
};

QTEST_MAIN(TestCellRenderer)
#include "tst_cell_renderer.moc"
