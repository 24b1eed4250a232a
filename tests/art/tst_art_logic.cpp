/*
 * Checks the parts of the art code that need no window on screen: where the window goes beside the
 * editor, how a line's bytes become cells, which lines the cache reads, the preferences file and
 * the status texts. Qt Test runs the private slots in turn, and a slot whose name ends in _data
 * fills the table for the test it is named after, which then runs once per row. The tests share no
 * state: each builds its own cache, folder or strings, so their order does not matter.
 */
#include "art/art_preferences.h"
#include "art/art_status.h"
#include "art/line_cache.h"
#include "art/shown_line.h"
#include "art/window_placement.h"
#include "row_text.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace vextil;
using namespace vextil::art;
using vextil::testing::rowText;

class TestArtLogic : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placement_data() {
        QTest::addColumn<QRect>("editor");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("expected"); // null: no place
        const QRect screen(0, 0, 1920, 1080);
        // The editor covers x 100 to 799, which leaves 1120 pixels to its right: the full 600 fit,
        // starting at 800 and level with the editor's top.
        QTest::newRow("right") << QRect(100, 100, 700, 500) << QSize(600, 400)
                               << QRect(800, 100, 600, 400);
        // Only 220 pixels are left past x 1700, so the window ends where the editor begins: 1000 -
        // 600 = 400.
        QTest::newRow("left when the right is short")
            << QRect(1000, 100, 700, 500) << QSize(600, 400) << QRect(400, 100, 600, 400);
        // With 500 free on the left and 420 on the right, neither side holds 600, so the width
        // shrinks to the larger gap.
        QTest::newRow("narrower on the roomier side")
            << QRect(500, 100, 1000, 500) << QSize(600, 400) << QRect(0, 100, 500, 400);
        // The gaps are 200 and 120, both under the 320 the window keeps as its least width, so it
        // overlaps the editor from the screen's edge.
        QTest::newRow("no room: against the roomier edge, over the editor")
            << QRect(200, 0, 1600, 900) << QSize(600, 400) << QRect(0, 0, 320, 400);
        QTest::newRow("no room, right roomier")
            << QRect(100, 0, 1650, 900) << QSize(600, 400) << QRect(1600, 0, 320, 400);
        // From y 900 a height of 400 would end at 1300, so the window moves up to 1080 - 400 =
        // 680.
        QTest::newRow("kept on the screen vertically")
            << QRect(100, 900, 700, 150) << QSize(600, 400) << QRect(800, 680, 600, 400);
        QTest::newRow("no taller than the screen")
            << QRect(100, 0, 700, 500) << QSize(600, 2000) << QRect(800, 0, 600, 1080);
    }
    void placement() {
        QFETCH(QRect, editor);
        QFETCH(QSize, size);
        QFETCH(QRect, expected);
        const auto r = placeBeside(editor, size, QRect(0, 0, 1920, 1080));
        QCOMPARE(r.has_value(), !expected.isNull());
        if (r) {
            QCOMPARE(*r, expected);
            // QRect::right() is the last column inside the rectangle, hence the extra 1: for an
            // editor ending at 799 this gives 1920 - 1 - 799 = 1120 free columns.
            const bool roomBeside = std::max(editor.left(), 1920 - 1 - editor.right()) >= 320;
            QCOMPARE(r->intersects(editor), !roomBeside);
        }
    }

    void shownLines_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("dimmed");
        // The literal is split because a hex escape takes every hex digit that follows: unsplit,
        // the 4, a and b would join the \x03.
        QTest::newRow("art") << QByteArray("\x03"
                                           "4ab")
                             << int(LineKind::Art) << "ab" << false;
        QTest::newRow("say") << QByteArray("/say \x02hi") << int(LineKind::Say) << "hi" << false;
        // An action shows as clients show it, after the sender's nick.
        QTest::newRow("me") << QByteArray("/me waves") << int(LineKind::Action) << "* Artist waves"
                            << false;
        QTest::newRow("ME in capitals, coloured")
            << QByteArray("/ME \x03"
                          "4waves")
            << int(LineKind::Action) << "* Artist waves" << false;
        QTest::newRow("me alone") << QByteArray("/me") << int(LineKind::Action) << "* Artist "
                                  << false;
        QTest::newRow("command") << QByteArray("/join #a") << int(LineKind::Command) << "/join #a"
                                 << true;
        QTest::newRow("say without text")
            << QByteArray("/say") << int(LineKind::Say) << "" << false;
        QTest::newRow("SAY in capitals") << QByteArray("/SAY \x03"
                                                       "4x")
                                         << int(LineKind::Say) << "x" << false;
        // Starting with "/say" is not enough: the command word has to end there, or the line is
        // dimmed and shown whole.
        QTest::newRow("sayings is a command")
            << QByteArray("/sayings") << int(LineKind::Command) << "/sayings" << true;
        QTest::newRow("slash and space")
            << QByteArray("/ x") << int(LineKind::Art) << "/ x" << false;
    }
    void shownLines() {
        QFETCH(QByteArray, line);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, dimmed);
        QCOMPARE(int(lineKind(line.toStdString())), kind);
        const ShownLine s = showLine(line.toStdString(), irc::Decoding::Auto, "Artist");
        QCOMPARE(rowText(s.row), text);
        QCOMPARE(s.dimmed, dimmed);
    }

    // Caret offsets and columns agree both ways: the first byte of each cell maps to the cell.
    void columnsAndBytesBothWays() {
        // Sixteen bytes but three cells: "/say " is bytes 0 to 4, the colour code 5 to 8, "a" is
        // 9, the bold code 10, the three-byte block 11 to 13, "b" 14 and the closing code 15.
        const std::string line = "/say \x03"
                                 "4,5a\x02\xE2\x96\x88"
                                 "b\x0F";
        const ShownLine s = showLine(line);
        QCOMPARE(s.row.size(), std::size_t(3));
        for (int col = 0; col < 3; ++col) {
            const std::uint32_t b = byteOfColumn(s, col, std::uint32_t(line.size()));
            QCOMPARE(columnOfByte(s, b), col);
        }
        QCOMPARE(byteOfColumn(s, 0, 0), std::uint32_t(9));
        // A column past the row gives the end passed in, here 16, and that byte maps back to
        // column 3, one past the last cell.
        QCOMPARE(byteOfColumn(s, 9, std::uint32_t(line.size())), std::uint32_t(line.size()));
        QCOMPARE(columnOfByte(s, std::uint32_t(line.size())), 3);
    }

    void cacheReadsOnlyWhatChanged() {
        std::vector<std::string> doc = {"a", "b", std::string(600, 'x'), "d"};
        std::vector<int> asked;
        // The reader holds doc by reference, so it sees the new lines once doc is replaced; asked
        // records which lines the cache wanted.
        LineCache cache([&](int i) {
            asked.push_back(i);
            return doc[std::size_t(i)];
        });
        cache.reset(4);
        QVERIFY(cache.readAhead(100));
        QCOMPARE(cache.reads(), std::uint64_t(4));
        QCOMPARE(cache.markedLines(), 1);
        QCOMPARE(cache.widest(), 600);
        // Line 2 becomes two short lines.
        doc = {"a", "b", "x", "y", "d"};
        cache.splice(2, 1, 2);
        QCOMPARE(cache.lineCount(), 5);
        QVERIFY(cache.isRead(1) && !cache.isRead(2) && !cache.isRead(3) && cache.isRead(4));
        asked.clear();
        QVERIFY(cache.readAhead(100));
        QCOMPARE(asked, (std::vector<int>{2, 3}));
        QCOMPARE(cache.markedLines(), 0);
        // The widest line was the one removed, so the width has to fall from 600 and not only ever
        // grow.
        QCOMPARE(cache.widest(), 1);
        QCOMPARE(rowText(cache.shown(4).row), QStringLiteral("d"));
        QCOMPARE(cache.reads(), std::uint64_t(6));
    }

    // Rows far from the view are given back and read again when asked for.
    void rowBudget() {
        LineCache cache([](int i) { return std::to_string(i); }, 16);
        cache.reset(100);
        // The kept range is 11 rows, which fits in the budget of 16, so reading all 100 lines must
        // not push it out.
        cache.keepRows(50, 60);
        for (int i = 0; i < 100; ++i)
            QCOMPARE(rowText(cache.shown(i).row), QString::number(i));
        const std::uint64_t reads = cache.reads();
        for (int i = 50; i <= 60; ++i)
            cache.shown(i);
        QCOMPARE(cache.reads(), reads);
        cache.shown(0);
        QCOMPARE(cache.reads(), reads + 1);
    }

    void preferencesFile() {
        QTemporaryDir dir;
        const QString settings = dir.filePath(QStringLiteral("vextil.ini"));
        const QString path = preferencesPathBeside(settings);
        QCOMPARE(path, dir.filePath(QStringLiteral("vextil-art.ini")));
        QCOMPARE(loadPreferences(path), ArtPreferences{});
        const ArtPreferences p{Scheme::Dark, true, 2.0};
        savePreferences(path, p);
        QCOMPARE(loadPreferences(path), p);
    }

    void statusTexts() {
        QCOMPARE(caretText(12, 5), QStringLiteral("line 12, column 5"));
        QCOMPARE(lineBytesText(std::string(498, 'x'), 431), QStringLiteral("498 bytes, 431 fit"));
        // An empty line and a command get a remark in place of the limit, since neither is sent.
        QCOMPARE(lineBytesText("", 431), QStringLiteral("0 bytes, nothing to send"));
        QCOMPARE(lineBytesText("/mode +o", 431), QStringLiteral("8 bytes, a command: not sent"));
        QCOMPARE(markedLinesText(1, true), QStringLiteral("1 marked line"));
        QCOMPARE(markedLinesText(3, false), QStringLiteral("3 marked lines (checking…)"));
    }
};

QTEST_MAIN(TestArtLogic)
#include "tst_art_logic.moc"
