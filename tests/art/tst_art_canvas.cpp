/*
 * Drives the art window's canvas commands as a user would, through menu actions, mouse clicks and
 * keys, and checks the outcome twice over: the buffer's bytes, and the rows the view's line cache
 * shows. Each test builds its own fixture, so no document, selection or undo step carries over to
 * the next. Rows of the fixture's window go through a helper that first waits for the cache to
 * catch up with an edit, while the buffer's text is compared at once.
 */
#include "art/canvas_commands.h"
#include "art/tools/paint_tools.h"
#include "art_fixture.h"
#include "document/capacity.h"
#include "support/scripted_dialogs.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

using namespace vextil;
using namespace vextil::testing;

namespace {

// Looks the action up by object name, not by its visible text. A name that no longer matches ends
// the whole run here, so callers may use the result without a null check.
QAction* action(ArtFixture& f, const char* name) {
    auto* a = f.window->findChild<QAction*>(QLatin1String(name));
    if (!a)
        qFatal("no action %s", name);
    return a;
}

// Keeps the event loop running while it polls, for up to five seconds, so that pending reads can
// finish.
void waitRead(ArtFixture& f) {
    QTRY_VERIFY_WITH_TIMEOUT(f.view().cache().allRead(), 5000);
}

// Gives the characters as shown, not the line's bytes: colour codes take no cell. Lines count from
// 0.
QString rowOf(ArtFixture& f, int line) {
    waitRead(f);
    return rowText(f.view().cache().shown(line).row);
}

} // namespace

class TestArtCanvas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each command through its menu item: one undo step that gives the document back byte for
    // byte, in both encodings and both line breaks.
    void commandsAreOneUndoStep_data() {
        // The two enums travel as plain ints and are cast back in the test. The values streamed
        // into each row must follow this column order.
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<int>("lineBreak");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("rowsAfter");
        // The literal is split after \x03 because a hex escape takes in every hex digit that
        // follows, so "04ab" would become part of it.
        const QByteArray cp = "\x03"
                              "04ab/\r\n/say (cd\r\n/me waves";
        const QByteArray u8 = "\xE2\x96\x80\xE2\x96\x8C"
                              "x\n\x03"
                              "05,02 \xE2\x97\xA2";
        // The "/me" line shows as clients show an action, after the settings' nick.
        struct Case {
            const char* command;
            QStringList cp, u8;
        };
        // A mirrored character is swapped as well as moved: "ab/" flipped across gives "\ba", and
        // "(cd" gives "dc)". Short lines are padded to the art's width of three, so " ◢" becomes "
        // ◣ ". The action line moves with its row but keeps its text, and its length does not
        // widen the art.
        const Case cases[] = {
            {"artFlipAcross", {"\\ba", "dc)", "* <mynickname> waves"}, {"x▐▀", " ◣ "}},
            {"artFlipUpDown", {"* <mynickname> waves", "(cd", "ab\\"}, {" ◥", "▄▌x"}},
            {"artRotate", {"* <mynickname> waves", "dc)", "/ba"}, {" ◤ ", "x▐▄"}},
            {"artInsertRow", {" ", "ab/", "(cd", "* <mynickname> waves"}, {" ", "▀▌x", " ◢"}},
            {"artDeleteRow", {"(cd", "* <mynickname> waves"}, {" ◢"}},
            {"artInsertColumn", {" ab/", " (cd", "* <mynickname> waves"}, {" ▀▌x", "  ◢"}},
            {"artDeleteColumn", {"b/", "cd", "* <mynickname> waves"}, {"▌x", "◢"}},
        };
        for (const Case& c : cases) {
            QTest::addRow("cp1252 crlf %s", c.command)
                << cp << int(text::Encoding::Cp1252) << int(text::LineBreak::CrLf)
                << QString::fromLatin1(c.command) << c.cp;
            QTest::addRow("utf-8 lf %s", c.command)
                << u8 << int(text::Encoding::Utf8) << int(text::LineBreak::Lf)
                << QString::fromLatin1(c.command) << c.u8;
        }
    }
    void commandsAreOneUndoStep() {
        QFETCH(QByteArray, doc);
        QFETCH(int, encoding);
        QFETCH(int, lineBreak);
        QFETCH(QString, command);
        QFETCH(QStringList, rowsAfter);
        ArtFixture f;
        // Sets the text again with an explicit format, since the fixture's constructor passes
        // none.
        f.buffer->setText(doc.toStdString(), text::DocumentFormat{text::Encoding(encoding),
                                                                  text::LineBreak(lineBreak)});
        waitRead(f);
        f.caretAt(0, 0);
        action(f, command.toLatin1().constData())->trigger();
        waitRead(f);
        QStringList rows;
        for (int i = 0; i < f.view().cache().lineCount(); ++i)
            rows << rowOf(f, i);
        QCOMPARE(rows, rowsAfter);
        // A single undo has to be enough; comparing bytes also catches a lost colour code, "/say "
        // prefix or line break.
        action(f, "artUndo")->trigger();
        QCOMPARE(QByteArray::fromStdString(f.buffer->text()), doc);
    }

    void selectionCommandsWorkOnTheSelection() {
        ArtFixture f("abc\r\ndef\r\nghi");
        art::PaintTools& tools = f.window->tools();
        tools.setTool(art::Tool::Select);
        tools.setSelection(paint::CellRect{{0, 1}, 2, 2});
        action(f, "artFlipAcross")->trigger();
        QCOMPARE(rowOf(f, 0), QStringLiteral("acb"));
        QCOMPARE(rowOf(f, 1), QStringLiteral("dfe"));
        QCOMPARE(rowOf(f, 2), QStringLiteral("ghi"));
        // Relies on the flip leaving the selection in place, so the crop keeps those same four
        // cells.
        action(f, "artCrop")->trigger();
        QCOMPARE(QByteArray::fromStdString(f.buffer->text()), QByteArray("cb\r\nfe"));
        // The selection's own menu holds the flips, the crop and the brush.
        QMenu* menu = f.window->canvas().selectionMenu();
        QStringList names;
        for (QAction* a : menu->actions())
            names << a->objectName();
        QVERIFY(names.contains(QStringLiteral("artFlipUpDown")));
        QVERIFY(names.contains(QStringLiteral("artStampBrush")));
    }

    void sizeCutsAfterAQuestionAndStopsAtTheCapacity() {
        ScriptedDialogs dialogs;
        ArtFixture f("abcd\r\nefgh\r\nijkl");
        art::CanvasCommands& canvas = f.window->canvas();
        dialogs.answers = {ui::Button::No};
        QVERIFY(!canvas.setSize(2, 2));
        QCOMPARE(dialogs.messages.size(), std::size_t(1));
        QCOMPARE(QByteArray::fromStdString(f.buffer->text()), QByteArray("abcd\r\nefgh\r\nijkl"));
        dialogs.answers = {ui::Button::Yes};
        QVERIFY(canvas.setSize(2, 2));
        QCOMPARE(QByteArray::fromStdString(f.buffer->text()), QByteArray("ab\r\nef"));
        // Growing asks nothing; new lines are one space each.
        QVERIFY(canvas.setSize(2, 4));
        QCOMPARE(QByteArray::fromStdString(f.buffer->text()), QByteArray("ab\r\nef\r\n \r\n "));
        // Still the two questions from the cuts, so growing added none.
        QCOMPARE(dialogs.messages.size(), std::size_t(2));
        // Lines past the capacity: refused with its message, nothing changed.
        QVERIFY(!canvas.setSize(2, int(document::capacity::kDocumentBytes / 3) + 10));
        // An added line is a space and CR LF, three bytes, so a third of the capacity plus ten
        // lines cannot fit.
        QCOMPARE(dialogs.messages.back().text,
                 QString::fromUtf8(document::capacity::kTooLargeMessage));
        QCOMPARE(QByteArray::fromStdString(f.buffer->text()), QByteArray("ab\r\nef\r\n \r\n "));
    }

    void trimDropsWhatShowsNothing() {
        ArtFixture f("ab  \r\n \r\n\x03"
                     "04,04  \r\n \r\n ");
        action(f, "artTrim")->trigger();
        // Spaces at the end of "ab" and the blank last lines go. The blank line in the middle
        // stays, and so do the spaces on colour 4, whose background shows.
        QCOMPARE(QByteArray::fromStdString(f.buffer->text()), QByteArray("ab\r\n \r\n\x03"
                                                                         "04,04  "));
    }

    void stampPaintsTheSelectionsCellsLeavingDefaultsClear() {
        ArtFixture f("\x03"
                     "04,04x\x0F y\r\nzzzzzz");
        art::PaintTools& tools = f.window->tools();
        tools.setTool(art::Tool::Select);
        tools.setSelection(paint::CellRect{{0, 0}, 3, 1});
        action(f, "artStampBrush")->trigger();
        QCOMPARE(tools.tool(), art::Tool::Stamp);
        QVERIFY(tools.stamp().has_value());
        // The clicked cell takes the stamp's left end; line and column count from 0 here.
        const QPoint at = f.view().cellRect(1, 2).center();
        QTest::mouseClick(f.view().viewport(), Qt::LeftButton, {}, at);
        // x and y land on line 2 from column 3; the space between them leaves the z there.
        QCOMPARE(rowOf(f, 1), QStringLiteral("zzxzyz"));
        const irc::Row& row = f.view().cache().shown(1).row;
        QCOMPARE(row[2].bg, irc::Colour::index(4));
        QVERIFY(row[3].bg.isDefault());
        action(f, "artUndo")->trigger();
        QCOMPARE(rowOf(f, 1), QStringLiteral("zzzzzz"));
    }

    void selectAllThenArrowsShiftTheWholeArt() {
        ArtFixture f("ab\r\ncd");
        action(f, "artSelectAll")->trigger();
        art::PaintTools& tools = f.window->tools();
        QCOMPARE(tools.tool(), art::Tool::Select);
        QCOMPARE(tools.selection(), std::optional(paint::CellRect{{0, 0}, 2, 2}));
        QTest::keyClick(f.view().viewport(), Qt::Key_Right);
        QTest::keyClick(f.view().viewport(), Qt::Key_Down);
        QCOMPARE(rowOf(f, 1), QStringLiteral(" ab"));
        QCOMPARE(rowOf(f, 2), QStringLiteral(" cd"));
        // Trimmed, so the vacated line may be empty or hold spaces.
        QCOMPARE(rowOf(f, 0).trimmed(), QString());
    }

    void zoomsOutToSevenHundredFiftyColumnsAndFitsTheWidth() {
        ArtFixture f(std::string(750, 'x'));
        f.window->resize(1600, 500);
        QTRY_VERIFY(f.view().viewport()->width() > 1000);
        for (int i = 0; i < 20; ++i)
            action(f, "artZoomOut")->trigger();
        const int cell = f.view().renderer().cellSize().width();
        // Room for the 750 columns and one more.
        QVERIFY2(751 * cell <= f.view().viewport()->width(), qPrintable(QString::number(cell)));
        // Back to the normal size first, so that the fit has to do the shrinking itself.
        action(f, "artZoomReset")->trigger();
        action(f, "artFitWidth")->trigger();
        QTRY_COMPARE(f.view().horizontalScrollBar()->maximum(), 0);
        // Guards against a fit that shrinks too far: the columns must still fill half the width.
        QVERIFY(f.view().renderer().cellSize().width() * 751 >= f.view().viewport()->width() / 2);
    }

    // The window as it first opens: every tool in sight, and a new document a canvas to paint.
    void firstViewFitsAndOffersACanvas() {
        ArtFixture f;
        // A second window on the same buffer, left at its own opening size, unlike the fixture's
        // resized one.
        art::ArtWindow window(*f.buffer, f.settings, QString());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* bar = window.findChild<QToolBar*>(QStringLiteral("artToolBar"));
        QVERIFY(bar);
        QTRY_VERIFY(bar->isVisible());
        // Qt shows this extension button when a tool bar is too short for its contents.
        for (auto* b : bar->findChildren<QToolButton*>()) {
            if (b->objectName() == QLatin1String("qt_toolbar_ext_button"))
                QVERIFY2(!b->isVisible(), "the tool bar hides tools behind its extension");
        }
        art::ArtView& view = window.view();
        QTRY_VERIFY(view.cache().allRead());
        const QImage shot = view.viewport()->grab().toImage();
        const QRect below = view.cellRect(10, 3);
        QCOMPARE(QColor(shot.pixel(below.center())), QColor(Qt::white));
        // Typed there, the text lands on that line.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, below.center());
        QTest::keyClicks(view.viewport(), QStringLiteral("x"));
        QTRY_COMPARE(f.buffer->lineCount(), 11);
        QCOMPARE(rowText(view.cache().shown(10).row), QStringLiteral("   x"));
    }

    void shortcutsReachTheCommands() {
        ArtFixture f("ab\r\ncd");
        f.window->activateWindow();
        f.caretAt(1, 0);
        QTRY_COMPARE(f.view().caretLine(), 1);
        QTest::keyClick(f.window.get(), Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QByteArray::fromStdString(f.buffer->text()), QByteArray("ab\r\n \r\ncd"));
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestArtCanvas)
#include "tst_art_canvas.moc"
