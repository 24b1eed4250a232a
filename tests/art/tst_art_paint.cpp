#include "art/line_cache.h"
#include "art/tools/char_palette.h"
#include "art/tools/colour_palette.h"
#include "art/tools/paint_overlay.h"
#include "art/tools/paint_tools.h"
#include "art_fixture.h"
#include "irc/read_line.h"
#include "irc/same_look.h"
#include "paint/block.h"
#include "support/irc_text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolTip>
#include <QtTest>

#include <string>
#include <vector>

using namespace vextil;
using art::Tool;
using paint::Pos;
using testing::ArtFixture;

std::string codes(std::string s) {
    return testing::irc(std::move(s));
}

namespace {

// A painting session over the art window: mouse and keys on the real view.
struct Paint : ArtFixture {
    explicit Paint(const std::string& doc)
        : ArtFixture(doc) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        view().setFocus();
    }
    art::PaintTools& tools() { return window->tools(); }
    QWidget* vp() { return view().viewport(); }
    QPoint at(int line, int column) { return view().cellRect(line, column).center(); }
    void press(int line, int column, Qt::MouseButton b = Qt::LeftButton,
               Qt::KeyboardModifiers m = {}) {
        QTest::mousePress(vp(), b, m, at(line, column));
        held |= b;
    }
    // A move with the buttons held since the last press, as the window system sends it.
    Qt::MouseButtons held;
    void moveTo(int line, int column) {
        const QPoint p = at(line, column);
        QMouseEvent move(QEvent::MouseMove, p, vp()->mapToGlobal(p), Qt::NoButton, held, {});
        QApplication::sendEvent(vp(), &move);
    }
    // A typed character that has no key of its own.
    void type(const QString& text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, {}, text);
        QApplication::sendEvent(&view(), &press);
    }
    void release(int line, int column, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseRelease(vp(), b, {}, at(line, column));
        held &= ~b;
    }
    void click(int line, int column, Qt::MouseButton b = Qt::LeftButton,
               Qt::KeyboardModifiers m = {}) {
        press(line, column, b, m);
        release(line, column, b);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(&view(), k, m); }
    void shortcut(Qt::Key k, Qt::KeyboardModifiers m) { QTest::keyClick(window.get(), k, m); }
    irc::Cell cell(int line, int column) {
        const irc::Row r = irc::readLine(buffer->lineBytes(line), irc::Decoding::Cp1252);
        return std::size_t(column) < r.size() ? r[std::size_t(column)] : irc::Cell{};
    }
    // The colours as shown: the shortest writing may draw a background as a reversed foreground.
    irc::Colour bgAt(int line, int column) {
        const irc::Cell c = cell(line, column);
        return c.reverse ? c.fg : c.bg;
    }
    irc::Colour fgAt(int line, int column) {
        const irc::Cell c = cell(line, column);
        return c.reverse ? c.bg : c.fg;
    }
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (int i = 0; i < buffer->lineCount(); ++i)
            out.push_back(buffer->lineBytes(i));
        return out;
    }
    QString status() { return window->statusBar()->currentMessage(); }
};

irc::Colour idx(int n) {
    return irc::Colour::index(n);
}

std::string bars(int lines, int width) {
    std::string doc;
    for (int i = 0; i < lines; ++i)
        doc += (i ? "\r\n" : "") + codes("^1,2") + std::string(std::size_t(width), ' ');
    return doc;
}

} // namespace

class TestArtPaint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each tool has a key and says it in its tooltip.
    void toolKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("tool");
        QTest::newRow("brush") << int(Qt::Key_B) << int(Tool::Brush);
        QTest::newRow("fill") << int(Qt::Key_F) << int(Tool::Fill);
        QTest::newRow("eyedropper") << int(Qt::Key_I) << int(Tool::Eyedropper);
        QTest::newRow("select") << int(Qt::Key_S) << int(Tool::Select);
        QTest::newRow("line") << int(Qt::Key_L) << int(Tool::Line);
        QTest::newRow("rectangle") << int(Qt::Key_R) << int(Tool::Rectangle);
    }
    void toolKeys() {
        QFETCH(int, key);
        QFETCH(int, tool);
        Paint f("ab");
        f.tools().setTool(Tool::Brush);
        f.key(Qt::Key(key));
        QCOMPARE(int(f.tools().tool()), tool);
        const QString letter = QKeySequence(key).toString();
        QVERIFY(f.tools().toolAction(Tool(tool))->toolTip().contains(letter));
        QVERIFY(f.tools().toolAction(Tool(tool))->isChecked());
        // From any tool but Text, T chooses Text; there letters type.
        f.key(Qt::Key_T);
        QCOMPARE(f.tools().tool(), Tool::Text);
    }

    // A fast drag paints every cell between the samples; only that line changes; the stroke
    // is one step of the editor's history, taken back and redone from either window.
    void brushStrokeIsOneUndoStep_data() {
        QTest::addColumn<bool>("fromEditor");
        QTest::newRow("art window keys") << false;
        QTest::newRow("editor keys") << true;
    }
    void brushStrokeIsOneUndoStep() {
        QFETCH(bool, fromEditor);
        const std::string doc = bars(4, 12);
        Paint f(doc);
        f.tools().setTool(Tool::Brush);
        f.tools().colours().setBackground(idx(9));
        f.press(1, 1);
        f.moveTo(1, 4);
        f.moveTo(2, 10); // a jump of six columns and a line
        f.release(2, 10);
        for (int c = 1; c <= 4; ++c)
            QVERIFY(f.bgAt(1, c) == idx(9));
        QVERIFY(f.bgAt(1, 0) == idx(2));
        const std::vector<Pos> line = paint::linePlaces({1, 4}, {2, 10});
        for (const Pos& p : line)
            QVERIFY(f.bgAt(p.line, p.column) == idx(9));
        const std::vector<std::string> painted = f.lines();
        QCOMPARE(painted[0], f.lines()[0]);
        QCOMPARE(painted[0], codes("^1,2") + std::string(12, ' '));
        QCOMPARE(painted[3], codes("^1,2") + std::string(12, ' '));
        if (fromEditor) {
            f.box->setFocus();
            QTest::keyClick(f.box.get(), Qt::Key_Z, Qt::ControlModifier);
        } else {
            f.shortcut(Qt::Key_Z, Qt::ControlModifier);
        }
        QCOMPARE(f.buffer->text(), doc);
        if (fromEditor)
            QTest::keyClick(f.box.get(), Qt::Key_Y, Qt::ControlModifier);
        else
            f.shortcut(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.lines(), painted);
        // The art window shows what the document holds after each step.
        QTRY_VERIFY(f.view().cache().shown(1).row.size() == 12);
        QVERIFY(irc::sameLook(f.view().cache().shown(1).row[2], f.cell(1, 2)));
        QVERIFY(f.bgAt(1, 2) == idx(9));
    }

    // Painting does not scroll the view away to the editor's caret, wherever that is.
    void strokeKeepsTheViewWhereItIs() {
        Paint f(bars(300, 20));
        f.caretAt(250, 8);
        QCoreApplication::processEvents();
        f.view().verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        f.tools().setTool(Tool::Brush);
        f.tools().colours().setBackground(idx(9));
        f.press(2, 1);
        f.moveTo(2, 6);
        f.release(2, 6);
        QCoreApplication::processEvents();
        QCOMPARE(f.view().verticalScrollBar()->value(), 0);
        QVERIFY(f.bgAt(2, 3) == idx(9));
    }

    void rightButtonErasesAndSizes() {
        Paint f(bars(7, 10));
        f.tools().setTool(Tool::Brush);
        f.key(Qt::Key_BracketRight);
        f.key(Qt::Key_BracketRight);
        QCOMPARE(f.tools().brushSize(), 3);
        // The outline shows what the brush covers before it paints.
        f.moveTo(3, 5);
        QCOMPARE(*f.tools().overlay().brush, (paint::CellRect{{2, 4}, 3, 3}));
        f.click(3, 5, Qt::RightButton);
        for (int l = 2; l <= 4; ++l)
            for (int c = 4; c <= 6; ++c)
                QVERIFY(irc::sameLook(f.cell(l, c), irc::Cell{}));
        QVERIFY(f.bgAt(1, 5) == idx(2));
        QVERIFY(f.bgAt(3, 7) == idx(2));
        f.key(Qt::Key_BracketLeft);
        QCOMPARE(f.tools().brushSize(), 2);
    }

    // The view draws only the cells a move changed and the outlines where they moved: after
    // every move the screen shows what a full drawing of the view does.
    void brushMovesLeaveTheScreenAsDrawnAfresh_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("button");
        // With the brush outline shown, away from the view's left edge (where a dotted line cut
        // by it is drawn a pixel apart): the cells under it are kept from the last drawing.
        QTest::addColumn<bool>("outline");
        QTest::newRow("size 1") << 1 << int(Qt::LeftButton) << false;
        QTest::newRow("size 9") << 9 << int(Qt::LeftButton) << false;
        QTest::newRow("size 4, erasing") << 4 << int(Qt::RightButton) << false;
        QTest::newRow("size 9, outline shown") << 9 << int(Qt::LeftButton) << true;
        QTest::newRow("size 2, outline shown") << 2 << int(Qt::LeftButton) << true;
        QTest::newRow("size 5 erasing, outline shown") << 5 << int(Qt::RightButton) << true;
    }
    void brushMovesLeaveTheScreenAsDrawnAfresh() {
        QFETCH(int, size);
        QFETCH(int, button);
        QFETCH(bool, outline);
        // Glyphs, block characters and runs of colours that the write-back rewrites.
        std::string doc;
        for (int l = 0; l < 16; ++l)
            doc += (l ? "\r\n" : "") +
                   codes("^" + std::to_string(l % 16) + ",1Wq^4," + std::to_string(2 + l % 5) +
                         "  \xDB\xB1gj") +
                   std::string(std::size_t(8 + l), 'M') + codes("^9,12 xy");
        Paint f(doc);
        // Without the outline, its own drawing cannot cover cells the view failed to ask for.
        if (!outline)
            f.tools().overlay().hide();
        f.tools().setTool(Tool::Brush);
        f.tools().setBrushSize(size);
        f.tools().colours().setBackground(idx(11));
        const auto b = Qt::MouseButton(button);
        // From the view's left edge, which cuts the larger squares.
        const int from = outline ? 8 : 0;
        f.press(7, from + 1, b);
        std::vector<Pos> path{{7, 2}, {7, 3}, {8, 5}, {8, 4}, {6, 8}, {7, 11}, {7, 10}, {7, 15}};
        for (Pos& p : path)
            p.column += from;
        for (const Pos& p : path) {
            f.moveTo(p.line, p.column);
            QTRY_COMPARE_WITH_TIMEOUT(f.onScreen(), f.shot(), 3000);
            // The rows the stroke held look as their writing does once it is in the document.
            const QImage held = f.onScreen();
            QVERIFY(f.buffer->lineCount() > 0);
            QTRY_COMPARE_WITH_TIMEOUT(f.onScreen(), f.shot(), 3000);
            QCOMPARE(f.onScreen(), held);
        }
        f.release(7, from + 15, b);
        QTRY_COMPARE_WITH_TIMEOUT(f.onScreen(), f.shot(), 3000);
        QVERIFY(f.buffer->text() != doc);
    }

    // The cells under the brush outline are kept from the last drawing only where nothing moved
    // or changed them: after scrolling, zooming and an edit, the outline moves over the cells now
    // there. (Scrolling down moves the outline itself with the cells, as it always did: not
    // held against here.)
    void outlineMovesOverTheCellsNowThere_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("scrolled right") << QStringLiteral("across");
        QTest::newRow("zoomed in") << QStringLiteral("zoom");
        QTest::newRow("lines changed in the editor") << QStringLiteral("edit");
    }
    void outlineMovesOverTheCellsNowThere() {
        QFETCH(QString, change);
        std::string doc;
        for (int l = 0; l < 120; ++l)
            doc += (l ? "\r\n" : "") +
                   codes("^" + std::to_string(l % 16) + "," + std::to_string((l * 7) % 16) + "ab" +
                         std::string(std::size_t(l % 9), 'Q') + "^4,9") +
                   std::string(std::size_t(90 + l % 30), ' ') + codes("^1,8") + "zz";
        Paint f(doc);
        f.tools().setTool(Tool::Brush);
        f.tools().setBrushSize(9);
        f.moveTo(8, 10);
        QTRY_COMPARE_WITH_TIMEOUT(f.onScreen(), f.shot(), 3000);
        if (change == QLatin1String("across"))
            f.view().horizontalScrollBar()->setValue(2 * f.view().renderer().cellSize().width());
        else if (change == QLatin1String("zoom"))
            f.view().zoomIn();
        else
            f.buffer->replaceLines(std::vector<std::pair<int, std::string>>{
                {9, codes("^2,3 ") + std::string(40, 'W')}, {10, codes("^5,6") + "xyz"}});
        // The outline moves over the same place of the viewport, before anything else is drawn.
        f.moveTo(8, 11);
        f.moveTo(8, 12);
        QTRY_COMPARE_WITH_TIMEOUT(f.onScreen(), f.shot(), 3000);
    }

    // A brush stroke held until the frame leaves the document with the bytes of the same stroke
    // written at every move, whenever it is read: over coloured art with block characters, in
    // both charsets, at every size, erasing too; and Undo takes it back at once.
    void heldStrokeWritesTheSameBytes_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("utf8");
        for (const bool utf8 : {false, true}) {
            const char* cs = utf8 ? "UTF-8" : "Windows-1252";
            QTest::addRow("size 1, %s", cs) << 1 << int(Qt::LeftButton) << utf8;
            QTest::addRow("size 4, %s", cs) << 4 << int(Qt::LeftButton) << utf8;
            QTest::addRow("size 9, %s", cs) << 9 << int(Qt::LeftButton) << utf8;
            QTest::addRow("size 4 erasing, %s", cs) << 4 << int(Qt::RightButton) << utf8;
        }
    }
    void heldStrokeWritesTheSameBytes() {
        QFETCH(int, size);
        QFETCH(int, button);
        QFETCH(bool, utf8);
        const std::string block = utf8 ? "\xE2\x96\x88\xE2\x96\x92\xC3\xA9" : "\xDB\xB1\xE9";
        std::string doc;
        for (int l = 0; l < 14; ++l)
            doc += (l ? "\r\n" : "") +
                   codes("^" + std::to_string(l % 16) + "," + std::to_string(1 + l % 7) + "ab" +
                         block) +
                   std::string(std::size_t(3 + l % 5), ' ') +
                   codes("^4,12" + block + "  ^9 xy^0,3" + std::string(std::size_t(l % 4), ' '));
        const std::vector<Pos> path{{6, 2}, {6, 3},  {6, 4},  {7, 6},  {7, 5},
                                    {5, 9}, {6, 12}, {9, 14}, {9, 13}, {9, 20}};
        const auto b = Qt::MouseButton(button);
        // The document after every move and after the release, read as any reader reads it.
        auto stroke = [&](bool hold, int* heldMoves, std::vector<std::string>& seen) {
            Paint f({});
            const text::DocumentFormat format{utf8 ? text::Encoding::Utf8 : text::Encoding::Cp1252,
                                              text::LineBreak::CrLf};
            f.buffer->setText(doc, format);
            QTRY_VERIFY(f.view().cache().allRead());
            QTRY_COMPARE(f.tools().charset(), utf8 ? paint::Charset::Utf8 : paint::Charset::Cp1252);
            f.tools().setHoldStrokes(hold);
            f.tools().setTool(Tool::Brush);
            f.tools().setBrushSize(size);
            f.tools().colours().setBackground(idx(11));
            f.press(6, 1, b);
            for (const Pos& p : path) {
                f.moveTo(p.line, p.column);
                if (f.document.text().holdsBack())
                    ++*heldMoves;
                seen.push_back(f.buffer->text());
            }
            f.release(9, 20, b);
            seen.push_back(f.buffer->text());
            f.shortcut(Qt::Key_Z, Qt::ControlModifier);
            seen.push_back(f.buffer->text());
        };
        int heldAtOnce = 0;
        int held = 0;
        std::vector<std::string> atOnce, later;
        stroke(false, &heldAtOnce, atOnce);
        QVERIFY(!QTest::currentTestFailed());
        stroke(true, &held, later);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(heldAtOnce, 0);
        // Most moves wait (the ones that reach new lines too); the test means nothing otherwise.
        QVERIFY2(held >= int(path.size()) / 2, qPrintable(QString::number(held)));
        QCOMPARE(later.size(), atOnce.size());
        for (std::size_t i = 0; i < atOnce.size(); ++i)
            QCOMPARE(later[i], atOnce[i]);
        QVERIFY(atOnce[path.size()] != doc);
        QCOMPARE(atOnce.back(), doc);
    }

    // Whatever else would see the document sees a held stroke first: a read of its bytes, a
    // key for another window, Undo, another tool, and the frame passing.
    void heldStrokeIsWrittenBeforeOthersSeeIt_data() {
        QTest::addColumn<QString>("what");
        for (const char* w : {"read", "key in the editor box", "undo", "tool", "frame"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void heldStrokeIsWrittenBeforeOthersSeeIt() {
        QFETCH(QString, what);
        std::string doc;
        for (int l = 0; l < 10; ++l)
            doc += (l ? "\r\n" : "") + codes("^4,2" + std::string(30, ' ') + "^1,6ab");
        Paint f(doc);
        f.tools().setTool(Tool::Brush);
        f.tools().setBrushSize(3);
        f.tools().colours().setBackground(idx(11));
        f.press(4, 2);
        f.moveTo(4, 3);
        f.moveTo(4, 4);
        QVERIFY(f.document.text().holdsBack());
        if (what == QLatin1String("read")) {
            QVERIFY(f.buffer->text() != doc);
        } else if (what == QLatin1String("key in the editor box")) {
            QTest::keyClick(f.box.get(), Qt::Key_Home);
        } else if (what == QLatin1String("undo")) {
            f.shortcut(Qt::Key_Z, Qt::ControlModifier);
            QVERIFY(!f.document.text().holdsBack());
            // Undo took back what the stroke wrote, the held part too.
            QCOMPARE(f.buffer->text(), doc);
            return;
        } else if (what == QLatin1String("tool")) {
            f.tools().setTool(Tool::Fill);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!f.document.text().holdsBack(), 2000);
        }
        QVERIFY(!f.document.text().holdsBack());
        // The held cells are in the bytes, read without anything left to put in.
        QCOMPARE(f.bgAt(4, 4), idx(11));
        QCOMPARE(f.bgAt(5, 5), idx(11));
        QCOMPARE(f.bgAt(3, 3), idx(11));
        f.release(4, 4);
        f.shortcut(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.buffer->text(), doc);
    }

    // The brush keeps characters: only a space stays a space.
    void brushKeepsCharacters() {
        Paint f(codes("^4,1AB  "));
        f.tools().setTool(Tool::Brush);
        f.tools().colours().setBackground(idx(8));
        f.press(0, 0);
        f.moveTo(0, 3);
        f.release(0, 3);
        QCOMPARE(uint(f.cell(0, 0).ch), uint('A'));
        QVERIFY(f.fgAt(0, 0) == idx(4));
        QCOMPARE(uint(f.cell(0, 2).ch), uint(' '));
        QVERIFY(f.bgAt(0, 3) == idx(8));
    }

    void fill() {
        Paint f(codes("^1,2    ^1,4  \r\n^1,2  ^1,4    \r\n^1,4      "));
        f.tools().setTool(Tool::Fill);
        f.tools().colours().setBackground(idx(11));
        f.click(0, 0);
        QVERIFY(f.bgAt(0, 3) == idx(11));
        QVERIFY(f.bgAt(1, 1) == idx(11));
        QVERIFY(f.bgAt(1, 2) == idx(4));
        QVERIFY(f.bgAt(0, 4) == idx(4));
        QVERIFY(f.bgAt(2, 0) == idx(4));
        f.shortcut(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(f.bgAt(0, 0) == idx(2));
    }

    // Fill clicked on blank cells beside the lines or below the last one paints there, the
    // lines growing as they do under the brush; the art the region meets stays.
    void fillBesideAndBelow_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("lines"); // the document's lines after the fill
        QTest::newRow("beside a short line") << 0 << 3 << 2;
        QTest::newRow("beside the widest line") << 1 << 7 << 2;
        QTest::newRow("below the last line") << 3 << 1 << 4;
        QTest::newRow("below the last line, far right") << 2 << 9 << 3;
    }
    void fillBesideAndBelow() {
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(int, lines);
        Paint f(codes("^1,2ab\r\n^1,2abcdef"));
        f.tools().setTool(Tool::Fill);
        f.tools().colours().setBackground(idx(11));
        f.click(line, column);
        QCOMPARE(f.buffer->lineCount(), lines);
        QCOMPARE(f.bgAt(line, column), idx(11));
        QCOMPARE(f.bgAt(0, 1), idx(2));
        QCOMPARE(f.bgAt(1, 5), idx(2));
        QVERIFY(!f.status().contains(QLatin1String("not painted")));
    }

    // What the brush writes in any colour is what it means: no C mark, after text that ends in a
    // digit and after spaces, in every colour of the table.
    void strokesInEveryColourAreNotMarked_data() {
        QTest::addColumn<QByteArray>("before"); // each line's bytes before the stroke
        QTest::addColumn<int>("column");
        QTest::newRow("after text") << QByteArray("ab1") << 3;
        QTest::newRow("between digits") << QByteArray("1234") << 2;
        QTest::newRow("after spaces") << QByteArray("   ") << 3;
    }
    void strokesInEveryColourAreNotMarked() {
        QFETCH(QByteArray, before);
        QFETCH(int, column);
        std::string doc;
        for (int n = 0; n < 99; ++n)
            doc += (n ? "\r\n" : "") + before.toStdString();
        Paint f(doc);
        f.tools().setTool(Tool::Brush);
        for (int n = 0; n < 99; ++n) {
            f.view().verticalScrollBar()->setValue(f.view().cellRect(n, 0).top() +
                                                   f.view().verticalScrollBar()->value());
            f.tools().colours().setBackground(idx(n));
            f.click(n, column);
            QCOMPARE(f.bgAt(n, column), idx(n));
        }
        QTRY_VERIFY(f.view().cache().allRead());
        for (int n = 0; n < 99; ++n) {
            if (f.view().cache().marks(n) & art::MarkAmbiguousColour)
                QFAIL(qPrintable(
                    QStringLiteral("colour %1 marked: %2")
                        .arg(n)
                        .arg(QString::fromLatin1(
                            QByteArray::fromStdString(f.buffer->lineBytes(n)).toHex(' ')))));
        }
        QCOMPARE(f.view().cache().markedLines(), 0);
    }

    void eyedropper_data() {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("tool") << Qt::KeyboardModifiers{};
        QTest::newRow("Alt+click in the brush") << Qt::KeyboardModifiers{Qt::AltModifier};
        // Alt+click is the window manager's on many desktops.
        QTest::newRow("Ctrl+click in the brush") << Qt::KeyboardModifiers{Qt::ControlModifier};
        QTest::newRow("Ctrl+click in the text tool") << Qt::KeyboardModifiers{Qt::ControlModifier};
    }
    void eyedropper() {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        Paint f(codes("ab^7,13Q^0,1\x16R"));
        const std::string before = f.buffer->text();
        const bool text = QByteArray(QTest::currentDataTag()).contains("text");
        f.tools().setTool(modifiers == Qt::NoModifier ? Tool::Eyedropper
                          : text                      ? Tool::Text
                                                      : Tool::Brush);
        f.click(0, 2, Qt::LeftButton, modifiers);
        QVERIFY(f.tools().colours().foreground() == idx(7));
        QVERIFY(f.tools().colours().background() == idx(13));
        QCOMPARE(uint(f.tools().pickedChar()), uint('Q'));
        // Reverse: the colours as shown.
        f.click(0, 3, Qt::LeftButton, modifiers);
        QVERIFY(f.tools().colours().foreground() == idx(1));
        QVERIFY(f.tools().colours().background() == idx(0));
        QCOMPARE(f.buffer->text(), before);
        // The eyedropper's click sets no typing place.
        QVERIFY(!f.tools().textCursor());
    }

    // A tool letter switches the tool unless the Text tool has a typing place, which only a
    // click in a cell sets; Escape or another tool ends it. Before a click nothing is typed.
    void toolLettersAndTheTypingPlace_data() {
        QTest::addColumn<QString>("steps"); // "click" a cell, "Esc", or keys typed
        QTest::addColumn<Tool>("tool");
        QTest::addColumn<QString>("typed"); // what line 0 then holds from column 2
        QTest::newRow("B before a click") << "b" << Tool::Brush << "..";
        QTest::newRow("F before a click") << "f" << Tool::Fill << "..";
        QTest::newRow("I before a click") << "i" << Tool::Eyedropper << "..";
        QTest::newRow("S before a click") << "s" << Tool::Select << "..";
        QTest::newRow("L before a click") << "l" << Tool::Line << "..";
        QTest::newRow("R before a click") << "r" << Tool::Rectangle << "..";
        QTest::newRow("no tool's letter") << "q" << Tool::Text << "..";
        QTest::newRow("a click, then letters") << "click bf" << Tool::Text << "bf";
        QTest::newRow("a click, Escape, a letter") << "click Esc b" << Tool::Brush << "..";
        QTest::newRow("a click, another tool and back") << "click Brush t f" << Tool::Fill << "..";
    }
    void toolLettersAndTheTypingPlace() {
        QFETCH(QString, steps);
        QFETCH(Tool, tool);
        QFETCH(QString, typed);
        Paint f("....");
        QCOMPARE(f.tools().tool(), Tool::Text);
        QVERIFY(!f.tools().textCursor());
        for (const QString& step : steps.split(QLatin1Char(' '))) {
            if (step == QLatin1String("click"))
                f.click(0, 2);
            else if (step == QLatin1String("Esc"))
                f.key(Qt::Key_Escape);
            else if (step == QLatin1String("Brush"))
                f.tools().toolAction(Tool::Brush)->trigger();
            else
                QTest::keyClicks(&f.view(), step);
        }
        QCOMPARE(f.tools().tool(), tool);
        QString shown;
        for (int column = 0; column < 4; ++column)
            shown += QChar(char16_t(f.cell(0, column).ch));
        QCOMPARE(shown, QStringLiteral("..") + typed);
        if (typed == QLatin1String(".."))
            QCOMPARE(f.buffer->text(), std::string("...."));
    }

    // A character of the palette is typed at the typing place; before a click it is not.
    void paletteCharacterNeedsATypingPlace() {
        Paint f("....");
        art::CharPalette& chars = f.tools().characters();
        chars.showGroup(QStringLiteral("Set  [0-15]"));
        QTest::mouseClick(chars.grid(), Qt::LeftButton, {}, chars.charRect(1).center());
        QCOMPARE(f.buffer->text(), std::string("...."));
        QVERIFY2(f.status().contains(QStringLiteral("Click a cell")), qPrintable(f.status()));
        f.click(0, 1);
        QTest::mouseClick(chars.grid(), Qt::LeftButton, {}, chars.charRect(1).center());
        QCOMPARE(uint(f.cell(0, 1).ch), 0xE0u);
    }

    // Copy gives IRC text that the engine reads back as the same cells, and HTML; paste
    // floats the block with the mouse until a click places it.
    void selectCopyPaste() {
        Paint f(codes("^4,2ab^3,8cd  \r\n^0,1xy^9,6 z  \r\n          "));
        f.tools().setTool(Tool::Select);
        f.press(0, 1);
        f.moveTo(1, 3);
        f.release(1, 3);
        QCOMPARE(*f.tools().selection(), (paint::CellRect{{0, 1}, 3, 2}));
        f.shortcut(Qt::Key_C, Qt::ControlModifier);
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data->hasHtml());
        QVERIFY(data->html().contains(QStringLiteral("background-color:#00007F")));
        const QString text = QApplication::clipboard()->text();
        const std::vector<std::string> rows = {text.section(QLatin1Char('\n'), 0, 0).toStdString(),
                                               text.section(QLatin1Char('\n'), 1, 1).toStdString()};
        for (int l = 0; l < 2; ++l) {
            const irc::Row read = irc::readLine(rows[std::size_t(l)]);
            QCOMPARE(int(read.size()), 3);
            for (int c = 0; c < 3; ++c)
                QVERIFY(irc::sameLook(read[std::size_t(c)], f.cell(l, c + 1)));
        }
        const irc::Cell b = f.cell(0, 1);
        const irc::Cell y = f.cell(1, 1);
        f.shortcut(Qt::Key_V, Qt::ControlModifier);
        QVERIFY(f.tools().floating());
        f.moveTo(2, 5);
        QTRY_COMPARE(f.tools().overlay().floatingAt, (Pos{2, 5}));
        QCOMPARE(f.buffer->lineBytes(2), std::string(10, ' ')); // nothing placed yet
        f.click(2, 5);
        QVERIFY(!f.tools().floating());
        QVERIFY(irc::sameLook(f.cell(2, 5), b));
        QVERIFY(irc::sameLook(f.cell(3, 5), y)); // the paste grew the document
        QCOMPARE(f.buffer->lineCount(), 4);
        // Escape takes a floating block away unplaced.
        const std::string placed = f.buffer->text();
        f.shortcut(Qt::Key_V, Qt::ControlModifier);
        f.key(Qt::Key_Escape);
        QVERIFY(!f.tools().floating());
        f.click(0, 8);
        QCOMPARE(f.buffer->text(), placed);
    }

    void cutDeleteAndArrows() {
        Paint f(codes("^4,4abcd\r\n^2,2    "));
        f.tools().setTool(Tool::Select);
        f.tools().setSelection(paint::CellRect{{0, 1}, 2, 1});
        const irc::Cell b = f.cell(0, 1);
        f.key(Qt::Key_Down);
        QVERIFY(irc::sameLook(f.cell(1, 1), b));
        QVERIFY(irc::sameLook(f.cell(0, 1), irc::Cell{}));
        QCOMPARE(*f.tools().selection(), (paint::CellRect{{1, 1}, 2, 1}));
        f.key(Qt::Key_Right);
        QVERIFY(irc::sameLook(f.cell(1, 2), b));
        QVERIFY(f.bgAt(1, 1) == irc::Colour{});
        f.shortcut(Qt::Key_Delete, {});
        QVERIFY(irc::sameLook(f.cell(1, 2), irc::Cell{}));
        f.tools().setSelection(paint::CellRect{{0, 3}, 1, 1});
        f.shortcut(Qt::Key_X, Qt::ControlModifier);
        QVERIFY(irc::sameLook(f.cell(0, 3), irc::Cell{}));
        QCOMPARE(paint::blockFromIrc(QApplication::clipboard()->text().toStdString()).rows[0][0].ch,
                 U'd');
    }

    // Mirror: the stroke also lands across the middle column, and the axis is drawn.
    void mirror() {
        Paint f(bars(5, 10));
        f.tools().setTool(Tool::Brush);
        f.tools().colours().setBackground(idx(4));
        f.key(Qt::Key_M);
        QVERIFY(f.tools().mirrorColumns());
        QCOMPARE(f.tools().overlay().mirrorWidth, 10);
        f.press(1, 1);
        f.moveTo(1, 2);
        f.release(1, 2);
        QVERIFY(f.bgAt(1, 8) == idx(4));
        QVERIFY(f.bgAt(1, 7) == idx(4));
        QVERIFY(f.bgAt(3, 1) == idx(2));
        f.key(Qt::Key_M, Qt::ShiftModifier);
        QVERIFY(f.tools().mirrorLines());
        f.click(0, 0);
        QVERIFY(f.bgAt(4, 9) == idx(4));
        QVERIFY(f.bgAt(4, 0) == idx(4));
        // The axis shows between columns 4 and 5.
        const QImage shot = f.window->grab().toImage();
        const QPoint x = f.view().viewport()->mapTo(
            f.window.get(),
            QPoint(f.view().cellRect(0, 5).left(), f.view().cellRect(2, 0).center().y()));
        QCOMPARE(shot.pixel(x) & 0xFFFFFF, QColor(0, 160, 255).rgb() & 0xFFFFFF);
    }

    // Painting past the last line and column grows the document with CR LF and blank lines.
    void growth() {
        Paint f("ab");
        f.tools().setTool(Tool::Brush);
        f.tools().colours().setBackground(idx(3));
        f.click(3, 4);
        QCOMPARE(f.buffer->text().substr(0, 4), std::string("ab\r\n"));
        QCOMPARE(f.buffer->lineCount(), 4);
        QCOMPARE(f.buffer->lineBytes(1), std::string(" "));
        QCOMPARE(f.buffer->lineBytes(2), std::string(" "));
        QVERIFY(f.bgAt(3, 4) == idx(3));
        QVERIFY(irc::sameLook(f.cell(3, 0), irc::Cell{}));
        f.click(0, 6);
        QVERIFY(f.bgAt(0, 6) == idx(3));
        QCOMPARE(f.buffer->lineBytes(0).substr(0, 2), std::string("ab"));
        QTRY_COMPARE(f.view().cache().lineCount(), 4);
        // Two strokes, two steps.
        f.shortcut(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.buffer->lineBytes(0), std::string("ab"));
        QCOMPARE(f.buffer->lineCount(), 4);
        f.shortcut(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.buffer->text(), std::string("ab"));
    }

    // Lines the stroke may not paint are left byte for byte, and the status bar says why.
    void skippedLinesAndUntouchedBytes() {
        const std::string odd = codes("^4,2\x02 ^12,3\x1F\x1F  "); // codes a writer would not write
        const std::string doc =
            odd + "\r\n" + codes("^1,2 %mz   ") + "\r\n/say " + codes("^1,2    ") + "\r\n" + odd;
        Paint f(doc);
        f.tools().setTool(Tool::Brush);
        f.tools().colours().setBackground(idx(6));
        f.press(1, 1);
        f.moveTo(2, 1);
        f.release(2, 1);
        QCOMPARE(f.buffer->lineBytes(0), odd);
        QCOMPARE(f.buffer->lineBytes(1), codes("^1,2 %mz   "));
        QCOMPARE(f.buffer->lineBytes(3), odd);
        QVERIFY(f.buffer->lineBytes(2).starts_with("/say "));
        const irc::Row said =
            irc::readLine(f.buffer->lineBytes(2).substr(5), irc::Decoding::Cp1252);
        QVERIFY((said[1].reverse ? said[1].fg : said[1].bg) == idx(6));
        QVERIFY((said[0].reverse ? said[0].fg : said[0].bg) == idx(2));
        QVERIFY2(f.status().contains(QStringLiteral("Line 2")) &&
                     f.status().contains(QStringLiteral("%mz")),
                 qPrintable(f.status()));
    }

    void textTool() {
        Paint f(bars(3, 8));
        f.tools().setTool(Tool::Text);
        f.tools().colours().setForeground(idx(0));
        f.tools().colours().setBackground(idx(5));
        f.click(0, 2);
        QTest::keyClicks(&f.view(), "Hi");
        f.key(Qt::Key_Return);
        f.tools().toolAction(Tool::Text); // the toggles are on the tool bar
        f.key(Qt::Key_B, Qt::ControlModifier);
        QTest::keyClicks(&f.view(), "b");
        QCOMPARE(uint(f.cell(0, 2).ch), uint('H'));
        QCOMPARE(uint(f.cell(0, 3).ch), uint('i'));
        QVERIFY(f.fgAt(0, 3) == idx(0));
        QVERIFY(f.bgAt(0, 3) == idx(5));
        QCOMPARE(uint(f.cell(1, 2).ch), uint('b'));
        QVERIFY(f.cell(1, 2).bold);
        QVERIFY(!f.cell(0, 2).bold);
        f.key(Qt::Key_Backspace);
        QVERIFY(irc::sameLook(f.cell(1, 2), irc::Cell{}));
        f.key(Qt::Key_End);
        QCOMPARE(*f.tools().textCursor(), (Pos{1, 8}));
        f.key(Qt::Key_Home);
        QCOMPARE(*f.tools().textCursor(), (Pos{1, 0}));
        f.key(Qt::Key_Up);
        f.key(Qt::Key_Right);
        QCOMPARE(*f.tools().textCursor(), (Pos{0, 1}));
        // The editor's caret stands on the cell's byte.
        const std::string line0 = f.buffer->lineBytes(0);
        QCOMPARE(f.buffer->caret(),
                 f.buffer->lineStartByte(0) +
                     cells::byteOfColumn(cells::showLine(line0), 1, std::uint32_t(line0.size())));
        QTRY_COMPARE(f.view().caretColumn(), 1);
        // Typing past the end grows the line and the document.
        f.tools().setTextCursor({4, 3});
        QTest::keyClicks(&f.view(), "Z");
        QCOMPARE(f.buffer->lineCount(), 5);
        QCOMPARE(uint(f.cell(4, 3).ch), uint('Z'));
    }

    // A Windows-1252 document refuses what it cannot hold, and says so; never a '?'.
    void refusesUnholdableCharacter() {
        Paint f("abc");
        f.tools().setTool(Tool::Text);
        f.tools().setTextCursor({0, 1});
        f.type(QStringLiteral("\u263A"));
        QCOMPARE(f.buffer->text(), std::string("abc"));
        QVERIFY2(f.status().contains(QStringLiteral("Windows-1252")), qPrintable(f.status()));
        f.type(QStringLiteral("\u20AC"));
        QCOMPARE(uint(f.cell(0, 1).ch), 0x20ACu);
        QVERIFY(f.buffer->text().find('\x80') != std::string::npos);
        QVERIFY(f.buffer->text().find('?') == std::string::npos);
    }

    // The charset is the document's: a UTF-8 one takes what Windows-1252 cannot.
    void utf8CharsetTakesMore() {
        Paint f("abc");
        f.tools().setCharset(paint::Charset::Utf8);
        f.tools().setTool(Tool::Text);
        f.tools().setTextCursor({0, 1});
        f.type(QStringLiteral("\u263A"));
        QVERIFY(f.buffer->text().find("\xE2\x98\xBA") != std::string::npos);
        QCOMPARE(uint(irc::readLine(f.buffer->lineBytes(0), irc::Decoding::Utf8)[1].ch), 0x263Au);
    }

    void lineAndRectangle_data() {
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<int>("cells");
        QTest::newRow("line") << int(Tool::Line) << false << 6;
        QTest::newRow("outline") << int(Tool::Rectangle) << false << 14;
        QTest::newRow("filled") << int(Tool::Rectangle) << true << 18;
    }
    void lineAndRectangle() {
        QFETCH(int, tool);
        QFETCH(bool, filled);
        QFETCH(int, cells);
        Paint f(bars(6, 10));
        f.tools().setTool(Tool(tool));
        if (filled)
            f.key(Qt::Key_G);
        f.tools().colours().setBackground(idx(12));
        f.press(1, 1);
        f.moveTo(2, 4);
        // Nothing is written while the shape is dragged.
        QCOMPARE(f.buffer->text(), bars(6, 10));
        QVERIFY(!f.tools().overlay().preview.empty());
        f.moveTo(3, 6);
        f.release(3, 6);
        int painted = 0;
        for (int l = 0; l < 6; ++l)
            for (int c = 0; c < 10; ++c)
                painted += f.bgAt(l, c) == idx(12);
        QCOMPARE(painted, cells);
        QVERIFY(f.tools().overlay().preview.empty());
    }

    void palette() {
        Paint f("x");
        art::ColourPalette& p = f.tools().colours();
        QTest::mouseClick(&p, Qt::LeftButton, {}, p.swatchRect(12).center());
        QTest::mouseClick(&p, Qt::RightButton, {}, p.swatchRect(77).center());
        QVERIFY(p.foreground() == idx(12));
        QVERIFY(p.background() == idx(77));
        // 0-15 larger than the rest.
        QVERIFY(p.swatchRect(3).width() > p.swatchRect(40).width());
        QCOMPARE(p.colourAt(p.swatchRect(98).center()), 98);
        QHelpEvent tip(QEvent::ToolTip, p.swatchRect(42).center(),
                       p.mapToGlobal(p.swatchRect(42).center()));
        QApplication::sendEvent(&p, &tip);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Colour 42"));
        QHelpEvent classic(QEvent::ToolTip, p.swatchRect(4).center(),
                           p.mapToGlobal(p.swatchRect(4).center()));
        QApplication::sendEvent(&p, &classic);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Colour 4 red")); // as the editor's box
        f.tools().setTool(Tool::Brush);
        f.key(Qt::Key_X);
        QVERIFY(p.foreground() == idx(77));
        QVERIFY(p.background() == idx(12));
        QTest::mouseClick(&p, Qt::LeftButton, {},
                          p.backgroundSwatch().bottomRight() - QPoint(2, 2));
        QVERIFY(p.foreground() == idx(12));
        QTest::mouseClick(&p, Qt::LeftButton, {}, p.foregroundSwatch().center());
        const QImage shot = p.grab().toImage();
        QCOMPARE(shot.pixel(p.foregroundSwatch().topLeft() + QPoint(3, 3)) & 0xFFFFFF, 0xFFD39Cu);
    }

    // The character palette: the Characters menu's groups, recently used, a click types.
    void characterPalette() {
        Paint f("    ");
        art::CharPalette& chars = f.tools().characters();
        const std::vector<art::CharGroup> groups = art::charGroups(paint::Charset::Cp1252);
        QCOMPARE(groups.front().name, QStringLiteral("Lace"));
        const auto set = std::find_if(groups.begin(), groups.end(), [](const art::CharGroup& g) {
            return g.name == QStringLiteral("Set  [0-15]");
        });
        QVERIFY(set != groups.end());
        QCOMPARE(uint(set->chars.front()), 0xC0u);
        chars.showGroup(QStringLiteral("Set  [0-15]"));
        f.tools().setTextCursor({0, 1});
        QTest::mouseClick(chars.grid(), Qt::LeftButton, {}, chars.charRect(1).center());
        QCOMPARE(f.tools().tool(), Tool::Text);
        QCOMPARE(uint(f.cell(0, 1).ch), 0xE0u);
        QCOMPARE(f.buffer->lineBytes(0).find('\xE0') != std::string::npos, true);
        QCOMPARE(uint(chars.recent().front()), 0xE0u);
    }
};

QTEST_MAIN(TestArtPaint)
#include "tst_art_paint.moc"
