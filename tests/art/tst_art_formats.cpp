#include "art_fixture.h"

#include "art/line_cache.h"
#include "art/tools/char_palette.h"
#include "art/tools/colour_palette.h"
#include "art/tools/paint_tools.h"
#include "irc/read_line.h"
#include "paint/half_blocks.h"
#include "support/irc_text.h"
#include "text/utf8.h"

#include <QAction>

#include <QtTest>

using namespace vextil;
using vextil::testing::ArtFixture;
using vextil::testing::rowText;

namespace {

void waitAllRead(ArtFixture& f) {
    QTRY_VERIFY_WITH_TIMEOUT(f.view().cache().allRead(), 10000);
}

irc::Colour idx(int n) {
    return irc::Colour::index(n);
}

// A point in the upper or lower half of a cell of the view.
QPoint inHalf(ArtFixture& f, int line, int column, bool lower) {
    const QRect r = f.view().cellRect(line, column);
    return {r.center().x(), lower ? r.bottom() - 1 : r.top() + 1};
}

paint::HalfPixels halvesAt(ArtFixture& f, int line, int column) {
    const irc::Row row = irc::readLine(f.buffer->lineBytes(line), irc::Decoding::Utf8);
    return paint::halvesOf(std::size_t(column) < row.size() ? row[std::size_t(column)]
                                                            : irc::Cell{});
}

} // namespace

// The art window reads the lines the editor holds: cut at the document's line break, each
// character of a UTF-8 document one cell, the codes taking none.
class TestArtFormats : public QObject {
    Q_OBJECT
private slots:
    void readsTheDocumentsLines_data() {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<int>("lineBreak");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("utf-8 lf") << QByteArray("\x03"
                                                "4,1\xE2\x96\x88\xE2\x96\x80\x02"
                                                "\xF0\x9F\x98\x80\n\r\xE2\x96\x91\n\n")
                                  << int(text::LineBreak::Lf)
                                  << QStringList{QStringLiteral("\u2588\u2580\U0001F600"),
                                                 QStringLiteral("M\u2591"), QString(), QString()};
        QTest::newRow("utf-8 crlf")
            << QByteArray("\xE2\x96\x84\n\xE2\x96\x84\r\nb") << int(text::LineBreak::CrLf)
            << QStringList{QStringLiteral("\u2584J\u2584"), QStringLiteral("b")};
    }
    void readsTheDocumentsLines() {
        QFETCH(QByteArray, doc);
        QFETCH(int, lineBreak);
        QFETCH(QStringList, rows);
        ArtFixture f;
        f.buffer->setText(doc.toStdString(),
                          text::DocumentFormat{text::Encoding::Utf8, text::LineBreak(lineBreak)});
        waitAllRead(f);
        art::LineCache& cache = f.view().cache();
        QCOMPARE(cache.lineCount(), int(rows.size()));
        for (int i = 0; i < cache.lineCount(); ++i) {
            const std::string bytes = f.buffer->lineBytes(i);
            QCOMPARE(rowText(cache.shown(i).row), rows[i]);
            QCOMPARE(rowText(cache.shown(i).row),
                     rowText(irc::readLine(bytes, irc::Decoding::Utf8)));
            QCOMPARE(cache.marks(i) & art::MarkReadsAsUtf8, 0);
            // Each cell's bytes are those of its character in the line (a control code shows
            // as its letter).
            for (const irc::Cell& c : cache.shown(i).row) {
                const std::string one = bytes.substr(c.byteStart, c.byteLength);
                uint cp = QString::fromUtf8(one.data(), qsizetype(one.size())).toUcs4().value(0);
                if (cp < 0x20)
                    cp += 0x40;
                QCOMPARE(uint(c.ch), cp);
            }
        }
        // Behind the first block, and inside its bytes, the caret stands in the next cell.
        const irc::Cell& first = cache.shown(0).row.front();
        QCOMPARE(first.byteLength, 3u);
        QCOMPARE(cells::columnOfByte(cache.shown(0), first.byteStart + 3), 1);
        QCOMPARE(cells::columnOfByte(cache.shown(0), first.byteStart + 1), 0);
    }

    // A Windows-1252 document whose line reads as UTF-8 is marked; read as UTF-8 it is not.
    void reopeningChangesTheMarks() {
        ArtFixture f("\xDB\xB2 art\r\nplain");
        waitAllRead(f);
        QVERIFY(f.view().cache().marks(0) & art::MarkReadsAsUtf8);
        f.buffer->replaceText(f.buffer->text(),
                              text::DocumentFormat{text::Encoding::Utf8, text::LineBreak::CrLf});
        waitAllRead(f);
        QCOMPARE(f.view().cache().marks(0) & art::MarkReadsAsUtf8, 0);
        QCOMPARE(rowText(f.view().cache().shown(0).row), QStringLiteral("\u06F2 art"));
        // Undo reads it the old way again.
        f.box->undo();
        waitAllRead(f);
        QVERIFY(f.view().cache().marks(0) & art::MarkReadsAsUtf8);
    }

    void halfBlockCells_data() {
        QTest::addColumn<uint>("ch");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<bool>("lower");
        QTest::addColumn<uint>("wantCh");
        QTest::addColumn<int>("wantFg");
        QTest::addColumn<int>("wantBg");
        // A space on 2 painted 4 in its upper half: an upper half block 4 over 2.
        QTest::newRow("space upper") << uint(' ') << false << false << 0x2580u << 4 << 2;
        QTest::newRow("space lower") << uint(' ') << false << true << 0x2580u << 2 << 4;
        // The other half painted alike makes the cell one colour: a space on it.
        QTest::newRow("upper block lower") << 0x2580u << false << true << uint(' ') << -1 << 4;
        QTest::newRow("lower block upper") << 0x2584u << false << false << uint(' ') << -1 << 4;
        QTest::newRow("full block lower") << 0x2588u << false << true << 0x2580u << 3 << 4;
        // Reversed, the cell shows its background as foreground.
        QTest::newRow("reversed upper block") << 0x2580u << true << true << 0x2580u << 2 << 4;
        QTest::newRow("letter") << uint('a') << false << false << 0x2580u << 4 << 2;
    }
    void halfBlockCells() {
        QFETCH(uint, ch);
        QFETCH(bool, reverse);
        QFETCH(bool, lower);
        QFETCH(uint, wantCh);
        QFETCH(int, wantFg);
        QFETCH(int, wantBg);
        irc::Cell before;
        before.ch = ch;
        before.fg = idx(ch == 0x2588u ? 3 : 4);
        before.bg = idx(2);
        before.bold = true;
        before.reverse = reverse;
        const irc::Cell after = paint::paintHalf(before, lower, idx(4));
        QCOMPARE(uint(after.ch), wantCh);
        QVERIFY(after.fg == (wantFg < 0 ? irc::Colour{} : idx(wantFg)));
        QVERIFY(after.bg == idx(wantBg));
        QVERIFY(!after.bold && !after.reverse);
    }

    // The half-block brush paints pixels of half a cell; the line is written back as UTF-8 and
    // read again as the same halves. A stroke is one undo step.
    void halfBlockBrushWritesBlocks() {
        const std::string line = testing::irc("^1,2") + "    ";
        const std::string doc = line + "\n" + line + "\n" + line;
        ArtFixture f;
        f.buffer->setText(doc, text::DocumentFormat{text::Encoding::Utf8, text::LineBreak::Lf});
        waitAllRead(f);
        art::PaintTools& tools = f.window->tools();
        QVERIFY(tools.toolAction(art::Tool::HalfBlock)->isEnabled());
        tools.setTool(art::Tool::HalfBlock);
        tools.colours().setForeground(idx(4));
        tools.colours().setBackground(idx(9));
        QWidget* vp = f.view().viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, inHalf(f, 1, 1, false));
        QTest::mouseClick(vp, Qt::RightButton, {}, inHalf(f, 1, 1, true));
        QTest::mouseClick(vp, Qt::LeftButton, {}, inHalf(f, 1, 2, true));
        QCOMPARE(halvesAt(f, 1, 1), (paint::HalfPixels{idx(4), idx(9)}));
        QCOMPARE(halvesAt(f, 1, 2), (paint::HalfPixels{idx(2), idx(4)}));
        QCOMPARE(halvesAt(f, 1, 0), (paint::HalfPixels{idx(2), idx(2)}));
        // A drag down column 3 from line 0's upper half to line 2's lower half: six pixels.
        QTest::mousePress(vp, Qt::LeftButton, {}, inHalf(f, 0, 3, false));
        for (int l = 0; l <= 2; ++l) {
            for (bool lower : {false, true}) {
                const QPoint p = inHalf(f, l, 3, lower);
                QMouseEvent move(QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton,
                                 Qt::LeftButton, {});
                QApplication::sendEvent(vp, &move);
            }
        }
        QTest::mouseRelease(vp, Qt::LeftButton, {}, inHalf(f, 2, 3, true));
        for (int l = 0; l <= 2; ++l)
            QCOMPARE(halvesAt(f, l, 3), (paint::HalfPixels{idx(4), idx(4)}));
        for (int l = 0; l < f.buffer->lineCount(); ++l)
            QVERIFY(text::utf8::isValid(f.buffer->lineBytes(l)));
        QCOMPARE(f.buffer->lineCount(), 3);
        QVERIFY(f.buffer->lineBytes(1).find("\xE2\x96\x80") != std::string::npos);
        // The editor's text holds the same lines, parted by LF.
        QCOMPARE(f.buffer->text().find("\r"), std::string::npos);
        f.buffer->undo();
        for (int l = 0; l <= 2; ++l)
            QCOMPARE(halvesAt(f, l, 3), (paint::HalfPixels{idx(2), idx(2)}));
        QCOMPARE(halvesAt(f, 1, 2), (paint::HalfPixels{idx(2), idx(4)}));
    }

    void blocksOnlyInUtf8Documents() {
        ArtFixture f("\x03"
                     "4,1art");
        art::PaintTools& tools = f.window->tools();
        QAction* half = tools.toolAction(art::Tool::HalfBlock);
        QVERIFY(!half->isEnabled());
        QVERIFY(half->toolTip().contains(QLatin1String("needs a UTF-8 document")));
        const std::vector<art::CharGroup> cp = art::charGroups(paint::Charset::Cp1252);
        for (const art::CharGroup& g : cp)
            QVERIFY(std::find(g.chars.begin(), g.chars.end(), U'\u2588') == g.chars.end());
        // Converted, the palette offers the blocks first and the brush is there.
        f.buffer->replaceText(f.buffer->text(),
                              text::DocumentFormat{text::Encoding::Utf8, text::LineBreak::CrLf});
        QVERIFY(half->isEnabled());
        const std::vector<art::CharGroup> utf = art::charGroups(paint::Charset::Utf8);
        QCOMPARE(utf.front().name, QStringLiteral("Blocks"));
        QCOMPARE(utf.front().chars.size(), std::size_t(40));
        QCOMPARE(utf.front().chars.front(), U'\u2588');
    }
};

QTEST_MAIN(TestArtFormats)
#include "tst_art_formats.moc"
