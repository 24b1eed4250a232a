/*
 * Drives an art window and an editor over one shared buffer with Qt Test, and checks what the
 * window caches, draws and reports. An edit goes into the buffer through keys, clipboard or direct
 * calls, the line cache reads the changed lines again, and the view, gutter and status labels
 * follow. Part of that happens in the event loop, so tests poll with the QTRY macros or call
 * processEvents before they read pixels or labels. Qt Test runs a function ending in _data first
 * and repeats its namesake for every row, and QFETCH must use the column's exact name and type.
 */
#include "art/art_gutter.h"
#include "art/line_cache.h"
#include "art/two_digit_command.h"
#include "art_fixture.h"
#include "irc/line_check.h"
#include "irc/message_limit.h"
#include "irc/read_line.h"
#include "play/server_prefixes.h"

#include "text/cp1252.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>

#include <QPushButton>
#include <QToolBar>
#include <QtTest>

#include <functional>

using namespace vextil;
using vextil::testing::ArtFixture;
using vextil::testing::PaintCounter;
using vextil::testing::rowText;

namespace {

using Edit = std::function<void(ArtFixture&)>;

// Joins n lines with CR LF and puts no break after the last, so the buffer gets n lines:
// numbered(2) gives "row 0" and "row 1", each behind its colour code. The literal is split after
// \x03 because a hex escape takes every hex digit that follows; unsplit, the 4 would become part
// of the escape. The same split recurs below.
std::string numbered(int n, const std::string& prefix = "\x03"
                                                        "4,2row ") {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? "\r\n" : "") + prefix + std::to_string(i);
    return s;
}

// The view shows each line as the engine reads it (characters and colours).
void compareWithEngine(ArtFixture& f) {
    // A failing QCOMPARE returns from this helper only: the test is marked failed, but the caller
    // runs on. The text is compared before the colours, so a row that reads differently ends the
    // check before the loop indexes both rows cell by cell.
    art::LineCache& cache = f.view().cache();
    QCOMPARE(cache.lineCount(), f.buffer->lineCount());
    for (int i = 0; i < f.buffer->lineCount(); ++i) {
        const cells::ShownLine expected = cells::showLine(f.buffer->lineBytes(i));
        const cells::ShownLine& shown = cache.shown(i);
        QCOMPARE(rowText(shown.row), rowText(expected.row));
        for (std::size_t c = 0; c < shown.row.size(); ++c) {
            QVERIFY(shown.row[c].fg == expected.row[c].fg);
            QVERIFY(shown.row[c].bg == expected.row[c].bg);
        }
    }
}

// The default point lies one pixel in from the cell's top left corner, off its outermost edge. The
// mask drops the alpha byte, so results compare directly with values such as 0xFF0000. `shot` must
// be in the viewport's coordinates, since cellRect is.
QRgb pixelAtCell(ArtFixture& f, const QImage& shot, int line, int column, QPoint inCell = {1, 1}) {
    return shot.pixel(f.view().cellRect(line, column).topLeft() + inCell) & 0xFFFFFF;
}

} // namespace

// Lets a std::function travel through the test table by addColumn and QFETCH. The macro
// specializes a Qt template, so it has to stand in the global namespace, after the unnamed one has
// closed.
Q_DECLARE_METATYPE(Edit)

class TestArtWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // At the size the window first opens with, every tool shows: no "»" for the rest.
    void toolBarFitsTheFirstView() {
        // Built by hand and never resized, so the tool bar is measured at the window's own opening
        // size. Locals are destroyed in reverse order: the window goes before the buffer, and the
        // buffer before its document.
        files::SettingsRecord settings;
        document::Document document;
        editor::EditorBuffer buffer(document);
        art::ArtWindow window(buffer, settings, QString());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QToolBar* bar = window.findChild<QToolBar*>(QStringLiteral("artToolBar"));
        QVERIFY(bar);
        // Qt's own object name for the tool bar's extension button. The widget is found even while
        // hidden, so visibility, not existence, tells whether tools were left out.
        auto* more = bar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY(more);
        // Polled, since the layout may still settle after the window is exposed.
        QTRY_VERIFY_WITH_TIMEOUT(!more->isVisible(), 2000);
    }

    void windowTitleAndMenus() {
        ArtFixture f("x");
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Vextil-Art"));
        QCOMPARE(f.window->objectName(), QStringLiteral("ArtWindow"));
        QCOMPARE(f.window->fileMenu()->title(), QStringLiteral("&File"));
        QCOMPARE(f.window->viewMenu()->title(), QStringLiteral("&View"));
    }

    // Every kind of change shows at once, and only the lines it replaced are read again.
    void liveUpdate_data() {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<int>("reads");
        // The Q lands inside the colour code, between the comma and the 2, so colours and text of
        // the line both change, yet only that line is read.
        QTest::newRow("typing") << Edit([](ArtFixture& f) {
            f.caretAt(20, 3);
            QTest::keyClicks(f.box.get(), "Q");
        }) << 1;
        QTest::newRow("Return") << Edit([](ArtFixture& f) {
            f.caretAt(20, 3);
            QTest::keyClick(f.box.get(), Qt::Key_Return);
        }) << 2;
        QTest::newRow("insertion box") << Edit([](ArtFixture& f) {
            f.caretAt(7, 0);
            f.buffer->insertAtSelection("\x03"
                                        "9,1");
        }) << 1;
        QTest::newRow("paste of three lines") << Edit([](ArtFixture& f) {
            f.caretAt(30, 2);
            QApplication::clipboard()->setText(QStringLiteral("a\r\nb\r\nc"));
            f.box->paste();
        }) << 3;
        QTest::newRow("undo") << Edit([](ArtFixture& f) {
            f.caretAt(11, 1);
            QTest::keyClicks(f.box.get(), "z");
            f.box->undo();
        }) << 1; // both changes before the next pass: the line is read once
        QTest::newRow("replace all of one line") << Edit([](ArtFixture& f) {
            std::string t = f.buffer->text();
            t.replace(t.find("row 3"), 5, "ROW 3");
            f.buffer->replaceText(t);
        }) << 1;
        QTest::newRow("lines removed") << Edit([](ArtFixture& f) {
            f.buffer->setSelStart(f.buffer->lineStartByte(2));
            f.buffer->setSelLength(f.buffer->lineStartByte(6) - f.buffer->lineStartByte(2));
            f.buffer->setSelectedText("");
        }) << 1;
        QTest::newRow("all but one line removed") << Edit([](ArtFixture& f) {
            f.buffer->setSelStart(f.buffer->lineStartByte(1));
            f.buffer->setSelLength(f.buffer->size());
            f.buffer->setSelectedText("");
        }) << 1;
        QTest::newRow("open") << Edit([](ArtFixture& f) {
            f.buffer->setText(numbered(12, "\x03"
                                           "3new "));
        }) << 12;
    }
    void liveUpdate() {
        QFETCH(Edit, edit);
        QFETCH(int, reads);
        ArtFixture f(numbered(60));
        PaintCounter paints(f.view().viewport());
        // Paints still queued from opening the window must be over before the two counts are
        // taken, or they would pass for the effect of the edit.
        QCoreApplication::processEvents();
        const int paintsBefore = paints.count;
        const std::uint64_t before = f.view().cache().reads();
        edit(f);
        QTRY_VERIFY(paints.count > paintsBefore);
        QTRY_VERIFY(f.view().cache().allRead());
        compareWithEngine(f);
        // Compared after compareWithEngine has asked for every line, so shown() must not read a
        // line again that the cache already holds.
        QCOMPARE(int(f.view().cache().reads() - before), reads);
        // What is on screen, drawn in parts as lines changed, is what a full drawing shows.
        QCoreApplication::processEvents();
        QCOMPARE(f.onScreen(), f.shot());
    }

    // Scrolled both ways by odd amounts, the screen shows what a full drawing does.
    void scrollingMovesThePicture() {
        std::string doc;
        for (int i = 0; i < 200; ++i)
            doc += "\x03" + std::to_string(i % 16) + "," + std::to_string((i + 5) % 16) +
                   std::string(std::size_t(150 + i % 7), char('a' + i % 26)) + "\r\n";
        ArtFixture f(doc);
        QScrollBar* v = f.view().verticalScrollBar();
        QScrollBar* h = f.view().horizontalScrollBar();
        // The steps are relative: down, right, both at once, then back a little. With enough range
        // the bars go from 0 to 35 across and 198 down.
        for (const QPoint by : {QPoint(0, 37), QPoint(13, 0), QPoint(29, 211), QPoint(-7, -50)}) {
            h->setValue(h->value() + by.x());
            v->setValue(v->value() + by.y());
            QCoreApplication::processEvents();
            QCOMPARE(f.onScreen(), f.shot());
        }
        // Without room to scroll the loop would compare the same unmoved picture four times and
        // still pass.
        QVERIFY(v->value() > 0 && h->value() > 0);
    }

    // A line deep in a long document, and a very long line: nothing is cut.
    void everyLineAndColumn() {
        std::string doc = numbered(3000);
        doc += "\r\n" + std::string(1500, 'w') + "E";
        ArtFixture f(doc);
        QCOMPARE(f.view().cache().lineCount(), 3001);
        f.caretAt(3000, 1500);
        QTRY_COMPARE(f.view().caretLine(), 3000);
        QCOMPARE(f.view().caretColumn(), 1500);
        QCoreApplication::processEvents();
        // The whole cell has to be inside the viewport, which proves scrolling in both directions,
        // as neither the line nor the column is near the start.
        QVERIFY(f.view().viewport()->rect().contains(f.view().cellRect(3000, 1500)));
        const QImage shot = f.shot();
        // The 'E' draws black pixels somewhere in its cell; 'w' cells left of it too.
        const QRect cell = f.view().cellRect(3000, 1500);
        bool ink = false;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                ink = ink || qGray(shot.pixel(x, y)) < 128;
        QVERIFY(ink);
    }

    // Typing or inserting at the end of the widest line keeps the caret's cell in view.
    void typingWidensAndFollows() {
        // The caret after the last character sits in a cell one past the text, so the scrollable
        // width must take in that cell too. One typed letter moves it from 300 to 301, and ten
        // inserted characters move it to 311.
        ArtFixture f(std::string(300, 'w') + "\r\nshort");
        f.caretAt(0, 300);
        QTest::keyClick(f.box.get(), Qt::Key_Z);
        QTRY_COMPARE(f.view().caretColumn(), 301);
        f.buffer->insertAtSelection("0123456789");
        QTRY_COMPARE(f.view().caretColumn(), 311);
        QCoreApplication::processEvents();
        QVERIFY(f.view().viewport()->rect().contains(f.view().cellRect(0, 311)));
    }

    // Coloured spaces and block characters join into solid areas: no gaps between cells.
    void cellsJoinWithoutGaps_data() {
        // Every row is five cells that must come out entirely in colour 4, red, by a different
        // route: as the background of spaces, as the foreground of U+2588 blocks, and as the
        // foreground of 4,0 that the reverse code \x16 turns into the background.
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("coloured spaces") << QByteArray("\x03"
                                                       "4,4     ");
        QTest::newRow("full blocks") << QByteArray("\x03"
                                                   "4\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88"
                                                   "\xE2\x96\x88\xE2\x96\x88");
        QTest::newRow("reversed spaces") << QByteArray("\x03"
                                                       "4,0\x16     ");
    }
    void cellsJoinWithoutGaps() {
        QFETCH(QByteArray, line);
        const std::string l = line.toStdString();
        ArtFixture f(l + "\r\n" + l + "\r\n" + l);
        f.buffer->setSelStart(f.buffer->size()); // the outline away from the shape
        QCoreApplication::processEvents();
        const QImage shot = f.shot();
        // Spans three equal lines of five cells, so the loop crosses the seams between columns as
        // well as those between lines. A single pixel of another colour fails the row.
        const QRect area = f.view().cellRect(0, 0).united(f.view().cellRect(2, 4));
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                QCOMPARE(shot.pixel(x, y) & 0xFFFFFF, 0xFF0000u);
    }

    // `offset` counts bytes from the start of the line, `column` counts shown cells. In "\x03"
    // "4,5ab" the code fills bytes 0 to 3, so 'a' is byte 4 and cell 0, 'b' is byte 5 and cell 1,
    // and the end, byte 6, is cell 2. A byte that shows nothing belongs to the next cell, and a
    // byte inside a UTF-8 character to that character's cell.
    void caretCellFollowsEditor_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("column");
        QTest::newRow("on a code: the next cell") << QByteArray("\x03"
                                                                "4,5ab")
                                                  << 1 << 0;
        QTest::newRow("first character") << QByteArray("\x03"
                                                       "4,5ab")
                                         << 4 << 0;
        QTest::newRow("second character") << QByteArray("\x03"
                                                        "4,5ab")
                                          << 5 << 1;
        QTest::newRow("end of line") << QByteArray("\x03"
                                                   "4,5ab")
                                     << 6 << 2;
        QTest::newRow("in the /say prefix") << QByteArray("/say hi") << 2 << 0;
        QTest::newRow("after /say") << QByteArray("/say hi") << 6 << 1;
        QTest::newRow("inside a UTF-8 character") << QByteArray("a\xE2\x96\x88"
                                                                "b")
                                                  << 2 << 1;
        QTest::newRow("after a UTF-8 character") << QByteArray("a\xE2\x96\x88"
                                                               "b")
                                                 << 4 << 2;
        // The bytes are \x02, x, \x02, \x02, y. Three of them take no cell, so y at byte 4 is cell
        // 1.
        QTest::newRow("bold toggles") << QByteArray("\x02x\x02\x02y") << 4 << 1;
    }
    void caretCellFollowsEditor() {
        QFETCH(QByteArray, line);
        QFETCH(int, offset);
        QFETCH(int, column);
        // The line deep down, so that following the caret scrolls the view.
        ArtFixture f(numbered(400) + "\r\n" + line.toStdString() + "\r\n" + numbered(5));
        f.caretAt(400, offset);
        QTRY_COMPARE(f.view().caretLine(), 400);
        QCOMPARE(f.view().caretColumn(), column);
        QCoreApplication::processEvents();
        const QRect cell = f.view().cellRect(400, column);
        QVERIFY(f.view().viewport()->rect().contains(cell));
        // Outlined: the cell looks different with the caret on the next line.
        const QImage with = f.shot().copy(cell);
        f.caretAt(401, 0);
        QCoreApplication::processEvents();
        // The rectangle is asked for again because moving the caret may have scrolled the view.
        QVERIFY(with != f.shot().copy(f.view().cellRect(400, column)));
    }

    void selectionOutlinesItsCells() {
        ArtFixture f("abcdef\r\nghij");
        f.buffer->setSelStart(2);
        f.buffer->setSelLength(8); // "cdef", CR LF, "gh"
        QCoreApplication::processEvents();
        const QImage sel = f.shot();
        f.buffer->setSelStart(f.buffer->size());
        QCoreApplication::processEvents();
        const QImage none = f.shot();
        auto differs = [&](int line, int col) {
            const QRect r = f.view().cellRect(line, col);
            return sel.copy(r) != none.copy(r);
        };
        QVERIFY(differs(0, 2));
        QVERIFY(differs(0, 5));
        QVERIFY(differs(1, 0));
        QVERIFY(differs(1, 1));
        QVERIFY(!differs(0, 0));
        QVERIFY(!differs(1, 2));
        QVERIFY(!differs(1, 3));
    }

    // The way back from a cell to a byte. A click goes to the byte of the character itself, behind
    // any codes before it: in "/say \x02hi" the prefix takes five bytes and the bold code one, so
    // cell 0 is byte 6. Two UTF-8 blocks of three bytes each put the 'x' of cell 2 at byte 6 as
    // well. Past the end, the click gives the line's length.
    void clickPutsCaretOnItsByte_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("offset");
        QTest::newRow("behind a colour code") << QByteArray("\x03"
                                                            "4,5ab")
                                              << 1 << 5;
        QTest::newRow("past the end") << QByteArray("\x03"
                                                    "4,5ab")
                                      << 7 << 6;
        QTest::newRow("after /say") << QByteArray("/say \x02hi") << 0 << 6;
        QTest::newRow("dimmed command") << QByteArray("/join #a") << 1 << 1;
        QTest::newRow("UTF-8") << QByteArray("\xE2\x96\x88\xE2\x96\x88x") << 2 << 6;
    }
    void clickPutsCaretOnItsByte() {
        QFETCH(QByteArray, line);
        QFETCH(int, column);
        QFETCH(int, offset);
        ArtFixture f("first\r\n" + line.toStdString() + "\r\nlast");
        QTest::mouseClick(f.view().viewport(), Qt::LeftButton, {},
                          f.view().cellRect(1, column).center());
        // selStart counts from the start of the document. "first" and CR LF take 7 bytes, so
        // offset 5 in the clicked line is byte 12.
        QCOMPARE(f.buffer->selStart(), f.buffer->lineStartByte(1) + offset);
        QCOMPARE(f.buffer->selLength(), 0);
    }

    void sayShowsTextAndCommandsDim() {
        ArtFixture f("/say \x03"
                     "4,1red\r\n/msg \x03"
                     "1,1XX\r\n\x03"
                     "1,1XX");
        QCOMPARE(rowText(f.view().cache().shown(0).row), QStringLiteral("red"));
        QVERIFY(!f.view().cache().shown(0).dimmed);
        QVERIFY(f.view().cache().shown(1).dimmed);
        f.buffer->setSelStart(0);
        QCoreApplication::processEvents();
        const QImage shot = f.shot();
        QCOMPARE(pixelAtCell(f, shot, 0, 1), 0x000000u); // background 1 of the said text
        QCOMPARE(pixelAtCell(f, shot, 2, 1), 0x000000u); // black cells of the art line
        // The command line's black cells are faded towards the white default background.
        const QRgb dim = pixelAtCell(f, shot, 1, 5);
        // The bounds shut out both plain black (0) and plain white (255), so neither an undimmed
        // cell nor an empty one passes.
        QVERIFY2(qGray(dim) > 100 && qGray(dim) < 220, qPrintable(QString::number(dim, 16)));
    }

    void zoomByKeysAndWheel() {
        ArtFixture f("\x03"
                     "4,4  ");
        // Qt matches shortcuts only in the active window, so the zoom keys have to wait for
        // activation.
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        const QSize one = f.view().renderer().cellSize();
        QSignalSpy zoomed(&f.view(), &art::ArtView::zoomChanged);
        QTest::keyClick(f.window.get(), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(f.view().zoom(), 1.25);
        QTest::keyClick(f.window.get(), Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(f.window.get(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(f.view().zoom(), 0.75);
        const QPoint at = f.view().viewport()->rect().center();
        // Each event carries 120, one notch of an ordinary wheel. Four notches lead from 0.75 to
        // 2.0; equal steps of 0.25 would end at 1.75, so the zoom levels are not evenly spaced.
        for (int i = 0; i < 4; ++i) {
            QWheelEvent wheel(at, f.view().viewport()->mapToGlobal(at), {}, {0, 120}, Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(f.view().viewport(), &wheel);
        }
        QCOMPARE(f.view().zoom(), 2.0);
        QCOMPARE(f.view().renderer().cellSize(), one * 2);
        // Three key presses and four wheel notches, with one signal for each.
        QCOMPARE(zoomed.count(), 7);
        // A wheel without Ctrl scrolls instead.
        QWheelEvent plain(at, f.view().viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.view().viewport(), &plain);
        QCOMPARE(f.view().zoom(), 2.0);
        // The painted cell is twice as large: red over two zoom-1 cells' width.
        QCoreApplication::processEvents();
        const QImage shot = f.shot();
        const QRect cell = f.view().cellRect(0, 1);
        QCOMPARE(cell.size(), one * 2);
        // QRect's bottomRight is the last pixel inside the rectangle, so this samples one pixel in
        // from the far corner. Red there means the fill grew with the cell and not just the
        // reported size.
        QCOMPARE(shot.pixel(cell.bottomRight() - QPoint(1, 1)) & 0xFFFFFF, 0xFF0000u);
    }

    void coloursAndGridRemembered() {
        QTemporaryDir dir;
        QString path;
        {
            ArtFixture f("plain");
            path = f.prefsPath();
            // The cell holds the 'i' of "plain", but the sampled corner pixel shows only
            // background: white at first, and black once the dark scheme is on, even with the grid
            // drawn.
            QCOMPARE(pixelAtCell(f, f.shot(), 0, 3), 0xFFFFFFu);
            f.window->findChild<QAction*>(QStringLiteral("artDark"))->trigger();
            f.window->findChild<QAction*>(QStringLiteral("artGrid"))->trigger();
            QCoreApplication::processEvents();
            QCOMPARE(pixelAtCell(f, f.shot(), 0, 3), 0x000000u);
            // A second window over the same file starts as the first was left.
            art::ArtWindow again(*f.buffer, f.settings, path);
            // The first window is still open at this point, so its choices must have been stored
            // when the actions were triggered, not when it closes. The checks then follow them
            // into the preferences, the menu actions and the view.
            QCOMPARE(again.preferences().scheme, cells::Scheme::Dark);
            QVERIFY(again.preferences().grid);
            QVERIFY(again.findChild<QAction*>(QStringLiteral("artDark"))->isChecked());
            QVERIFY(again.findChild<QAction*>(QStringLiteral("artGrid"))->isChecked());
            QVERIFY(again.view().grid());
            QCOMPARE(again.view().scheme(), cells::Scheme::Dark);
        }
    }

    // Each finding of the line check marks its line, in the gutter's letters. `typed` goes in
    // at the end of the line afterwards, as the user types it.
    void lineCheckMarks_data() {
        // An empty `typed` leaves the line as it was loaded. Loaded "\x03" "45x" carries no mark,
        // while "5x" typed after "\x03" "4" gives the very same bytes and the mark C: the result
        // depends on how the digit got there, so the bytes alone cannot decide it. A colour number
        // takes at most two digits, which is why a 6 typed after 45 is plain text.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QString>("letters");
        QTest::newRow("plain") << QByteArray("\x03"
                                             "4,5ok")
                               << QByteArray() << "";
        QTest::newRow("colour runs into a typed digit") << QByteArray("\x03"
                                                                      "4")
                                                        << QByteArray("5x") << "C";
        QTest::newRow("background runs into a typed digit") << QByteArray("\x03"
                                                                          "4,1")
                                                            << QByteArray("2") << "C";
        // The bytes of colour 45 as the program writes it: meant so.
        QTest::newRow("colour 45 as written") << QByteArray("\x03"
                                                            "45x")
                                              << QByteArray() << "";
        QTest::newRow("two digits typed after a code") << QByteArray("\x03"
                                                                     "45")
                                                       << QByteArray("6") << "";
        QTest::newRow("foreground before comma digit") << QByteArray("\x03"
                                                                     "4,x")
                                                       << QByteArray() << "";
        // Told once for the document in the status bar, not on each line.
        QTest::newRow("Windows-1252 read as UTF-8") << QByteArray("\xDB\xB2") << QByteArray() << "";
        QTest::newRow("too long and ambiguous") << QByteArray("\x03"
                                                              "4")
                                                << QByteArray("5" + QByteArray(600, 'x')) << "LC";
    }
    void lineCheckMarks() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, typed);
        QFETCH(QString, letters);
        ArtFixture f("top\r\n" + line.toStdString());
        if (!typed.isEmpty()) {
            // line.size() is the length in bytes, so the caret stands at the end of the line. With
            // nothing selected, setSelectedText inserts there.
            f.caretAt(1, line.size());
            f.buffer->setSelectedText(typed.toStdString());
            QTRY_VERIFY(f.view().cache().allRead());
        }
        QCOMPARE(art::ArtGutter::markText(f.view().cache().marks(1)), letters);
        // Counts lines, not marks: a line with the letters "LC" still counts once.
        QCOMPARE(f.view().cache().markedLines(), letters.isEmpty() ? 0 : 1);
    }

    // Once a play has shown the real user and host, the limit is theirs: a line that passes
    // the limit reckoned with the longest usual host but fits the real one loses its mark.
    void tooLongFollowsTheLearnedPrefix() {
        const files::SettingsRecord defaults;
        const int assumed = irc::playbackLimit(defaults.myNick, defaults.channel);
        // Twenty bytes over the limit reckoned from the default nick and channel, so the line
        // starts out marked.
        const std::string line(std::size_t(assumed + 20), 'x');
        ArtFixture f("top\r\n" + line);
        QCOMPARE(f.view().cache().marks(1), std::uint8_t(art::MarkTooLong));
        const QString prefixes = f.dir.filePath(QStringLiteral("vextil-servers.ini"));
        play::rememberPrefix(prefixes, QStringLiteral("irc.example.net"), 6697, {"~artist", "a.b"});
        // The path is handed over after the prefix has been written, so the file already holds it
        // when the window is told where to look.
        f.window->setServerPrefixesPath(prefixes);
        QTRY_COMPARE_WITH_TIMEOUT(f.view().cache().marks(1), std::uint8_t(0), 10000);
        // 7 and 3 are the lengths of "~artist" and "a.b". A shorter user and host leave more of
        // the message for text, so the limit rises.
        const int learned = irc::playbackLimit(f.settings.myNick, f.settings.channel, 7, 3);
        QCOMPARE(f.view().cache().limit(), learned);
        // Guards the numbers chosen: the rise must exceed the 20 extra bytes, or the line could
        // not have lost its mark.
        QVERIFY(learned > assumed + 20);
    }

    // A Windows-1252 document with characters above 0x7F is told of once, with the conversion
    // at hand; its lines carry no mark for it, and after the conversion nothing is said.
    void encodingNotice_data() {
        // The encoding travels as an int, so the column needs no metatype of its own. In the
        // second document \xDB\xB2 happens to be a valid two byte UTF-8 sequence while a lone \xE9
        // is not, hence two lines with high characters and one of them readable as UTF-8.
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("notice");
        const QString marks = QStringLiteral(", which clients that read only UTF-8 show as "
                                             "replacement marks");
        QTest::newRow("accented letters")
            << QByteArray("caf\xE9\r\nok\r\n\xE0 la") << int(text::Encoding::Cp1252)
            << "Windows-1252: 2 lines hold characters above 0x7F" + marks + ".";
        QTest::newRow("bytes that read as UTF-8")
            << QByteArray("\xDB\xB2\r\n\xE9") << int(text::Encoding::Cp1252)
            << "Windows-1252: 2 lines hold characters above 0x7F" + marks +
                   "; 1 of them read as UTF-8 in every client.";
        QTest::newRow("ASCII only") << QByteArray("plain\r\n\x03"
                                                  "4art")
                                    << int(text::Encoding::Cp1252) << QString();
        QTest::newRow("a UTF-8 document")
            << QByteArray("caf\xC3\xA9") << int(text::Encoding::Utf8) << QString();
    }
    void encodingNotice() {
        QFETCH(QByteArray, doc);
        QFETCH(int, encoding);
        QFETCH(QString, notice);
        ArtFixture f;
        // The format is given outright, so the row decides the encoding and the bytes are not left
        // to suggest one.
        f.buffer->setText(doc.toStdString(),
                          text::DocumentFormat{text::Encoding(encoding), text::LineBreak::CrLf});
        QTRY_VERIFY(f.view().cache().allRead());
        QTRY_COMPARE(f.label("artEncodingStatus"), notice);
        auto* convert = f.window->findChild<QPushButton*>(QStringLiteral("artConvertUtf8"));
        QVERIFY(convert);
        QCOMPARE(convert->isVisible(), !notice.isEmpty());
        QCOMPARE(f.view().cache().markedLines(), 0);
        if (notice.isEmpty())
            return;
        QTest::mouseClick(convert, Qt::LeftButton);
        QCOMPARE(f.buffer->format().encoding, text::Encoding::Utf8);
        // The characters must stay the same while their bytes change: \xE9 becomes \xC3\xA9. The
        // pair \xDB\xB2 is also taken as two Windows-1252 characters and grows to four bytes,
        // although it would have read as one in UTF-8.
        QCOMPARE(QString::fromStdString(f.buffer->text()),
                 text::cp1252::decode(std::string_view(doc.constData(), std::size_t(doc.size()))));
        QTRY_VERIFY(!convert->isVisible());
        QCOMPARE(f.label("artEncodingStatus"), QString());
    }

    void gutterMarksAndTooltip() {
        const std::string longLine(600, 'x');
        ArtFixture f("short\r\n" + longLine + "\r\nfine");
        const int limit = irc::playbackLimit(f.settings.myNick, f.settings.channel);
        art::LineCache& cache = f.view().cache();
        QCOMPARE(cache.marks(1), std::uint8_t(art::MarkTooLong));
        QCOMPARE(cache.marks(0), std::uint8_t(0));
        QCOMPARE(cache.markedLines(), 1);
        QCOMPARE(f.label("artMarksStatus"), QStringLiteral("1 marked line"));
        auto* gutter = f.view().findChild<art::ArtGutter*>();
        QVERIFY(gutter);
        const int y = f.view().cellRect(1, 0).center().y();
        QCOMPARE(gutter->toolTipAt({2, y}), QStringLiteral("line 2: 600 bytes, %1 fit").arg(limit));
        QCOMPARE(gutter->toolTipAt({2, f.view().cellRect(0, 0).center().y()}), QString());
        // Hovering shows it.
        QHelpEvent hover(QEvent::ToolTip, QPoint(2, y), gutter->mapToGlobal(QPoint(2, y)));
        // Sent straight to the gutter, so the test does not depend on the real pointer or on the
        // hover delay.
        QApplication::sendEvent(gutter, &hover);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("line 2: 600 bytes, %1 fit").arg(limit));
        // The mark is drawn in the gutter's row of the line, not in the others.
        const QImage g = gutter->grab().toImage();
        QVERIFY(g.pixel(4, y) != g.pixel(4, f.view().cellRect(2, 0).center().y()));
        // Shortened, the line loses its mark.
        f.caretAt(1, 0);
        textview::TextView::Cursor c = f.box->textCursor();
        // Extends the selection from the start of the line to its end without the line break, so
        // Delete empties the line and the document keeps three lines.
        c.movePosition(textview::TextView::Cursor::EndOfBlock,
                       textview::TextView::Cursor::KeepAnchor);
        f.box->setTextCursor(c);
        QTest::keyClick(f.box.get(), Qt::Key_Delete);
        QTRY_COMPARE(cache.markedLines(), 0);
        QTRY_COMPARE(f.label("artMarksStatus"), QStringLiteral("0 marked lines"));
    }

    // The caret text counts from 1 and in cells: byte 5 of "\x03" "4,5abc" is 'b', cell 1, shown
    // as column 2. The byte count does include codes (four and three letters make 7) but leaves
    // out "/say ", so "/say hello" counts 5 of its 10 bytes. Other commands give their full length
    // and no limit.
    void statusBarTexts_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("caret");
        QTest::addColumn<QString>("bytes"); // %1: the limit
        QTest::newRow("art") << QByteArray("\x03"
                                           "4,5abc")
                             << 5 << "line 2, column 2"
                             << "7 bytes, %1 fit";
        QTest::newRow("/say sends the rest") << QByteArray("/say hello") << 10 << "line 2, column 6"
                                             << "5 bytes, %1 fit";
        QTest::newRow("command") << QByteArray("/join #x") << 0 << "line 2, column 1"
                                 << "8 bytes, a command: not sent";
    }
    void statusBarTexts() {
        QFETCH(QByteArray, line);
        QFETCH(int, offset);
        QFETCH(QString, caret);
        QFETCH(QString, bytes);
        ArtFixture f("top\r\n" + line.toStdString());
        f.caretAt(1, offset);
        QTRY_COMPARE(f.label("artCaretStatus"), caret);
        const int limit = irc::playbackLimit(f.settings.myNick, f.settings.channel);
        // QString::arg warns when the text has no place marker, so the command row is compared as
        // it stands.
        QCOMPARE(f.label("artBytesStatus"),
                 bytes.contains(QLatin1String("%1")) ? bytes.arg(limit) : bytes);
    }

    void limitFollowsSettings() {
        ArtFixture f(std::string(380, 'x'));
        QCOMPARE(f.view().cache().markedLines(), 0);
        f.settings.myNick = std::string(30, 'n');
        f.settings.channel = "#" + std::string(40, 'c');
        // Assigning to the settings does not in itself tell the window anything. Showing it again
        // is the moment at which it has to take up the new nick and channel.
        f.window->hide();
        f.window->show();
        const int limit = irc::playbackLimit(f.settings.myNick, f.settings.channel);
        // Makes sure the longer nick and channel really push the limit below the 380 bytes;
        // otherwise the mark awaited next could not appear.
        QVERIFY(limit < 380);
        QTRY_COMPARE(f.view().cache().markedLines(), 1);
        QCOMPARE(f.label("artBytesStatus"), QStringLiteral("380 bytes, %1 fit").arg(limit));
    }

    void twoDigitRewriteIsOneUndoStep() {
        const std::string doc = "\x03"
                                "1"
                                "5x\r\nplain\r\n\x03"
                                "4,5"
                                "5\r\n\x03"
                                "4,12ok";
        // The run-on digits typed after their codes.
        ArtFixture f("\x03"
                     "1x\r\nplain\r\n\x03"
                     "4,5\r\n\x03"
                     "4,12ok");
        f.caretAt(0, 2);
        f.buffer->setSelectedText("5");
        f.caretAt(2, 4);
        f.buffer->setSelectedText("5");
        QCOMPARE(QByteArray::fromStdString(f.buffer->text()), QByteArray::fromStdString(doc));
        std::vector<std::string> before;
        for (int i = 0; i < f.buffer->lineCount(); ++i)
            before.push_back(f.buffer->lineBytes(i));
        const int changed = art::writeTwoDigitColourNumbers(*f.buffer);
        QVERIFY(changed > 0);
        for (int i = 0; i < f.buffer->lineCount(); ++i) {
            const std::string now = f.buffer->lineBytes(i);
            QVERIFY(irc::ambiguousColourCodes(now).empty());
            // Only the lines where a digit ran on into a code change (15 too).
            if (i == 1 || i == 3)
                QCOMPARE(QByteArray::fromStdString(now),
                         QByteArray::fromStdString(before[std::size_t(i)]));
        }
        QTRY_COMPARE(f.view().cache().markedLines(), 0);
        // One undo has to bring back both rewritten lines together. It returns to `doc`, with the
        // two inserted digits still there, and not to the text first loaded.
        f.box->undo();
        QCOMPARE(QByteArray::fromStdString(f.buffer->text()), QByteArray::fromStdString(doc));
    }

    void placedBesideTheEditor() {
        ArtFixture f("x");
        f.window->hide();
        // A narrow editor in the corner leaves room on its right for a window 400 wide.
        f.box->setGeometry(0, 0, 200, 300);
        QCoreApplication::processEvents();
        art::ArtWindow beside(*f.buffer, f.settings, QString());
        beside.resize(400, 300);
        beside.showBeside(f.box.get());
        QVERIFY(QTest::qWaitForWindowExposed(&beside));
        const QRect screen = f.box->screen()->availableGeometry();
        // frameGeometry includes the title bar and borders, which geometry leaves out, so the
        // windows may not overlap even by their frames.
        QVERIFY(!beside.frameGeometry().intersects(f.box->frameGeometry()));
        QVERIFY(screen.contains(beside.frameGeometry()));
        QVERIFY(beside.frameGeometry().left() > f.box->frameGeometry().right());
    }

    void closingKeepsSizeAndPlace() {
        ArtFixture f("x");
        f.window->showBeside(f.box.get());              // first shown: placed beside the editor
        f.window->setGeometry(QRect(40, 50, 400, 300)); // then moved by the user
        QCoreApplication::processEvents();
        // Read back instead of reusing the requested rectangle, since the window system may adjust
        // a request.
        const QRect kept = f.window->geometry();
        // Closing may only hide the window: f.window is used again right away, so the object has
        // to outlive it. The second showBeside must then leave the position alone, unlike the
        // first.
        f.window->close();
        QVERIFY(!f.window->isVisible());
        f.window->showBeside(f.box.get());
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        QCOMPARE(f.window->geometry(), kept);
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc file is included after it
// because the Q_OBJECT class is defined in this source file, and the generated code needs the full
// class above it.
QTEST_MAIN(TestArtWindow)
#include "tst_art_window.moc"
