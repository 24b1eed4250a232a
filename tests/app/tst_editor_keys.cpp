/*
 * Sends key presses, clicks and file drops to a live editor window and compares the document's
 * text, selection, focus, titles and recorded dialogs with what is expected. A fresh EditorFixture
 * is built before every test function and data row, with its window active and the focus in the
 * document, and destroyed afterwards. The tests start from that state and reach the other windows
 * through the fixture's context. How edits are grouped for undo is read back by undoing them one
 * at a time.
 */
#include "app/app_context.h"
#include "app/editor_window.h"
#include "files/settings_dialog.h"
#include "find/find_replace_window.h"
#include "support/editor_fixture.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"
#include "textview/text_view.h"
#include "ui/help_window.h"
#include "viewer/viewer_window.h"

#include <QAction>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QtTest>

using namespace vextil;
using vextil::testing::EditorFixture;

namespace {

// Turns the text into a type whose control codes QCOMPARE can print readably when a comparison
// fails.
QByteArray bytes(const std::string& s) {
    return QByteArray::fromStdString(s);
}

// Sends a key with the text a keyboard sends with it, as X11 does for Alt+x.
void pressWithText(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text) {
    // sendEvent hands the event straight to the widget, without the window's shortcut handling, so
    // what is seen is what the box itself does with the key and its text.
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

} // namespace

class TestEditorKeys : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f;

    textview::TextView& rtb1() { return f->form->rtb1(); }
    std::string text() { return f->buffer().text(); }

    // A failed check in here ends the helper, not the test that called it: the test is marked
    // failed and goes on with its next line.
    void click(const char* name) {
        auto* w = f->form->findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(w, name);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // Waits for activation, since QApplication::focusWidget() and window shortcuts depend on the
    // active window; a key sent too soon could go nowhere.
    void activate(QWidget* w) {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    // Presses Ctrl+Z in the document until nothing is left to undo; the texts seen after each.
    QList<QByteArray> undoAll() {
        QList<QByteArray> seen;
        rtb1().setFocus();
        // The limit of 10 ends the loop should undoing never run out; it lies well above the
        // longest list expected here, four entries.
        while (rtb1().document()->isUndoAvailable() && seen.size() < 10) {
            QTest::keyClick(&rtb1(), Qt::Key_Z, Qt::ControlModifier);
            seen << bytes(text());
        }
        return seen;
    }

private Q_SLOTS:
    void init() {
        f = std::make_unique<EditorFixture>();
        activate(f->form.get());
        rtb1().setFocus();
    }
    void cleanup() { f.reset(); }

    // Each step: "click:<control>", "menu:<item>", "type:<text>", "key:<sequence>".
    void undoSteps_data() {
        // Each list holds the texts after each Ctrl+Z, not the text before the first. Clicking T4
        // and typing abc gives 0x03 and then 4abc; the first undo takes abc away in one go, the
        // second the whole colour code.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<QByteArray>>("afterEachUndo");
        QTest::newRow("box, then typing") << QStringList{"click:T4", "type:abc"}
                                          << QList<QByteArray>{"\x03"
                                                               "4",
                                                               ""};
        // The two clicks build one code, 4,2, and go back in one undo: no step stops at the
        // background alone.
        QTest::newRow("background and colour, then typing")
            << QStringList{"click:B2", "click:T4", "type:abc"}
            << QList<QByteArray>{"\x03"
                                 "4,2",
                                 ""};
        QTest::newRow("typing, format box, typing") << QStringList{"type:ab", "click:B", "type:cd"}
                                                    << QList<QByteArray>{"ab\x02", "ab", ""};
        QTest::newRow("menu item, then typing")
            << QStringList{"menu:a1", "type:xy"} << QList<QByteArray>{"\xC0", ""};
        // Unlike the T4 box, the key puts in just 0x03; the digit is typing and so a step of its
        // own.
        QTest::newRow("Ctrl+K, then the digits")
            << QStringList{"key:Ctrl+K", "type:4"} << QList<QByteArray>{"\x03", ""};
        // The click on Command2 does not split the typing: a and b form one run, and one undo
        // empties the document.
        QTest::newRow("RESET puts nothing in")
            << QStringList{"type:a", "click:Command2", "type:b"} << QList<QByteArray>{""};
    }
    void undoSteps() {
        QFETCH(QStringList, steps);
        QFETCH(QList<QByteArray>, afterEachUndo);
        // Typing goes to whatever widget has the focus, not to the document by name, so a row also
        // fails if a click on a box leaves the focus elsewhere.
        for (const QString& step : steps) {
            const QString verb = step.section(QLatin1Char(':'), 0, 0);
            const QString arg = step.section(QLatin1Char(':'), 1);
            if (verb == QLatin1String("click"))
                click(qPrintable(arg));
            else if (verb == QLatin1String("menu"))
                f->form->findChild<QAction*>(arg)->trigger();
            else if (verb == QLatin1String("type"))
                QTest::keyClicks(QApplication::focusWidget(), arg);
            else
                QTest::keySequence(f->form.get(), QKeySequence(arg));
        }
        QCOMPARE(undoAll(), afterEachUndo);
    }

    // Typed letters stand between and after the two commands to show that neither merges with the
    // typing around it.
    void replaceAllAndModifyFileAreOneStepEach() {
        f->buffer().setText("aXa\r\naXa");
        find::FindReplaceWindow* fr = f->ctx->findReplace();
        fr->show();
        fr->findChild<QLineEdit*>("Text1")->setText("a");
        fr->findChild<QLineEdit*>("Text2")->setText("bb");
        QTest::mouseClick(fr->findChild<QPushButton*>("Command4"), Qt::LeftButton);
        QCOMPARE(bytes(text()), QByteArray("bbXbb\r\nbbXbb"));
        rtb1().setFocus();
        f->buffer().setSelStart(0);
        QTest::keyClicks(&rtb1(), "z");

        click("Command4"); // Pelura
        viewer::ViewerWindow* viewer = f->ctx->existingViewer();
        QVERIFY(viewer);
        viewer->text1().setText("from the viewer\r\n");
        viewer->Command2_Click(); // Modify File
        QCOMPARE(bytes(text()), QByteArray("from the viewer\r\n"));
        QTest::keyClicks(&rtb1(), "q");
        // From the end: q goes, then the viewer's text, then z, then all four replacements
        // together. The list stops at the text given to setText, so setting it left nothing to
        // undo.
        QCOMPARE(undoAll(), (QList<QByteArray>{"from the viewer\r\n", "zbbXbb\r\nbbXbb",
                                               "bbXbb\r\nbbXbb", "aXa\r\naXa"}));
    }

    // Alt, Ctrl and Meta combinations type into no text box of the program, over a selection.
    void chordsTypeNothing_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("sent");
        const int alt = Qt::AltModifier;
        const int meta = Qt::MetaModifier;
        const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        // Six places times four chords make 24 rows. The modifiers travel as int and are turned
        // back into Qt::KeyboardModifiers in the test.
        for (const char* where : {"rtb1", "Trawlen Text1", "Trawlen Text2", "B box",
                                  "Settings Text1", "viewer Text1"}) {
            QTest::addRow("%s Alt+F", where) << where << int(Qt::Key_F) << alt << "f";
            QTest::addRow("%s Alt+X", where) << where << int(Qt::Key_X) << alt << "x";
            QTest::addRow("%s Meta+w", where) << where << int(Qt::Key_W) << meta << "w";
            QTest::addRow("%s Ctrl+Shift+E", where) << where << int(Qt::Key_E) << ctrlShift << "E";
        }
    }
    void chordsTypeNothing() {
        QFETCH(QString, where);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, sent);
        QWidget* box = nullptr;
        if (where == QLatin1String("rtb1")) {
            box = &rtb1();
        } else if (where.startsWith(QLatin1String("Trawlen"))) {
            find::FindReplaceWindow* fr = f->ctx->findReplace();
            activate(fr);
            box = fr->findChild<QLineEdit*>(where.section(QLatin1Char(' '), 1));
        } else if (where == QLatin1String("B box")) {
            box = f->child<QLineEdit>("B");
        } else if (where.startsWith(QLatin1String("Settings"))) {
            f->form->inis_Click();
            box = f->ctx->existingSettingsDialog()->findChild<QLineEdit*>("Text1");
        } else {
            click("Command4");
            box = f->ctx->existingViewer()->findChild<textview::TextView*>("Text1");
        }
        QVERIFY(box);
        box->setFocus();
        // The cast relies on the branches above: box is either a QLineEdit or a TextView. A new
        // place with another kind of widget needs its own case here and in the code below.
        auto contents = [box]() -> QString {
            if (auto* line = qobject_cast<QLineEdit*>(box))
                return line->text();
            return static_cast<textview::TextView*>(box)->toPlainText();
        };
        // Some text, all selected.
        if (auto* line = qobject_cast<QLineEdit*>(box)) {
            // With hello selected, a chord that typed would replace the lot: Alt+F would leave f.
            line->setText(QStringLiteral("hello"));
            line->selectAll();
        } else {
            auto* edit = static_cast<textview::TextView*>(box);
            edit->setPlainText(QStringLiteral("hello"));
            edit->selectAll();
        }
        pressWithText(box, key, Qt::KeyboardModifiers(modifiers), sent);
        QCOMPARE(contents(), QStringLiteral("hello"));
        // Typing itself still works.
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->clear();
        else
            static_cast<textview::TextView*>(box)->clear();
        // Shows that the box does accept input, so hello did not stay merely because the box
        // ignores keys.
        QTest::keyClicks(box, "ok");
        QCOMPARE(contents(), QStringLiteral("ok"));
    }

    void shortcutsRunTheirCommands() {
        f->buffer().setText("xyz");
        QTest::keySequence(f->form.get(), QKeySequence(QStringLiteral("Ctrl+N")));
        QCOMPARE(f->form->windowTitle(), QStringLiteral("VEXTIL EDITOR: Untitled"));
        QCOMPARE(bytes(text()), QByteArray());

        QTest::keySequence(f->form.get(), QKeySequence(QStringLiteral("Ctrl+O")));
        QTest::keySequence(f->form.get(), QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(f->dialogs.fileRequests.size(), std::size_t(2));
        QCOMPARE(f->dialogs.fileRequests.at(0).mode, ui::FileMode::Open);
        QCOMPARE(f->dialogs.fileRequests.at(1).mode, ui::FileMode::Save);

        QTest::keySequence(f->form.get(), QKeySequence(QStringLiteral("F1")));
        QVERIFY(f->ctx->existingHelp() && f->ctx->existingHelp()->isVisible());
        // Help may have become the active window, and the editor's shortcuts answer while its own
        // window is active.
        activate(f->form.get());
        QTest::keySequence(f->form.get(), QKeySequence(QStringLiteral("Ctrl+F")));
        QVERIFY(f->ctx->existingFindReplace() && f->ctx->existingFindReplace()->isVisible());

        // Ctrl+Q: the close box's question; Cancel keeps the window.
        activate(f->form.get());
        // The answer is queued before the key, because the question is put and answered while the
        // key is being handled.
        f->dialogs.answers.push_back(ui::Button::Cancel);
        QTest::keySequence(f->form.get(), QKeySequence(QStringLiteral("Ctrl+Q")));
        // A count of 1 also means that none of the shortcuts above put up a message.
        QCOMPARE(f->dialogs.messages.size(), std::size_t(1));
        QCOMPARE(f->dialogs.messages.front().text,
                 QStringLiteral("Do you want to save the current file?"));
        QVERIFY(f->form->isVisible());
    }

    void codeKeysInsertLikeTheBoxes_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QByteArray>("code");
        QTest::newRow("Ctrl+K colour") << "Ctrl+K" << QByteArray("\x03");
        QTest::newRow("Ctrl+B bold") << "Ctrl+B" << QByteArray("\x02");
        QTest::newRow("Ctrl+U underline") << "Ctrl+U" << QByteArray("\x1f");
        QTest::newRow("Ctrl+R reverse") << "Ctrl+R" << QByteArray("\x16");
        QTest::newRow("Ctrl+P plain") << "Ctrl+P" << QByteArray("\x0f");
    }
    void codeKeysInsertLikeTheBoxes() {
        QFETCH(QString, keys);
        QFETCH(QByteArray, code);
        f->buffer().setText("abcd");
        f->buffer().setSelStart(1);
        f->buffer().setSelLength(2);
        // Pressed in the document, where the text box might claim them for line editing.
        QTest::keySequence(&rtb1(), QKeySequence(keys));
        QCOMPARE(bytes(text()), "a" + code + "bcd");
        // The code goes in before the selected bc and replaces nothing: with Ctrl+B, abcd becomes
        // a, 0x02, bcd. The selection's old end, 3, moves on by the one byte of the code, so the
        // caret is at 4, between c and d.
        QCOMPARE(f->buffer().selStart(), std::int64_t(3 + code.size()));
        QCOMPARE(f->buffer().selLength(), std::int64_t(0));
        QCOMPARE(QApplication::focusWidget(), &rtb1());
    }

    void trawlenReturnFindsThenFindsNextAndEscapeCloses() {
        f->buffer().setText("aa aa");
        find::FindReplaceWindow* fr = f->ctx->findReplace();
        activate(fr);
        auto* what = fr->findChild<QLineEdit*>("Text1");
        what->setFocus();
        QTest::keyClicks(what, "aa");
        // The text holds matches at 0 and 3. The first Return finds the one at 0, the keypad's
        // Enter the one at 3, and Return in the second field, with no match left, brings the
        // message.
        QTest::keyClick(what, Qt::Key_Return);
        QCOMPARE(f->buffer().selStart(), std::int64_t(0));
        QCOMPARE(f->buffer().selLength(), std::int64_t(2));
        QTest::keyClick(what, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(f->buffer().selStart(), std::int64_t(3));
        QTest::keyClick(fr->findChild<QLineEdit*>("Text2"), Qt::Key_Return);
        QCOMPARE(f->dialogs.messages.size(), std::size_t(1));
        QCOMPARE(f->dialogs.messages.back().text, QStringLiteral("All text has been searched."));
        // Another search text: Find again, from the top.
        QTest::keyClick(what, Qt::Key_Backspace);
        QTest::keyClicks(what, "a");
        QTest::keyClick(what, Qt::Key_Return);
        QCOMPARE(f->buffer().selStart(), std::int64_t(0));
        QCOMPARE(f->dialogs.messages.size(), std::size_t(1));

        QTest::keyClick(what, Qt::Key_Escape);
        // Closing may finish after the key has been handled, so the check is repeated for up to
        // two seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!f->ctx->existingFindReplace(), 2000);
    }

    void droppedFileOpensAsOpenDoes() {
        testing::TempFolder tmp;
        const QString path = tmp.at(QStringLiteral("dropped art.txt"));
        QVERIFY(testing::putFile(path, "\x03"
                                       "4,1dropped\r\n"));
        // Plays a drag by hand: the enter event comes first, as in a real drag, and both go to the
        // viewport, where a scroll area receives drops.
        auto drop = [this](const QString& file) {
            auto* data = new QMimeData;
            data->setUrls({QUrl::fromLocalFile(file)});
            const QPointF at = rtb1().viewport()->rect().center();
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(rtb1().viewport(), &enter);
            QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(rtb1().viewport(), &dropped);
            // The events only point at the data and do not own it, so the receiver must have taken
            // the file path by the time sendEvent returns.
            delete data;
        };
        f->buffer().setText("before");
        drop(path);
        // Opening may come after the drop event has returned, hence the waiting comparison; the
        // same goes for the message further down.
        QTRY_COMPARE_WITH_TIMEOUT(bytes(text()),
                                  QByteArray("\x03"
                                             "4,1dropped\r\n"),
                                  2000);
        QCOMPARE(f->form->windowTitle(), QStringLiteral("Vextil-Edit: ") + path);
        QVERIFY(f->dialogs.messages.empty());

        // Nothing was written under this name. The failed open must leave the text and title of
        // the first drop in place.
        drop(tmp.at(QStringLiteral("gone.txt")));
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs.messages.size(), std::size_t(1), 2000);
        QCOMPARE(f->dialogs.messages.front().text,
                 QStringLiteral("Vextil-Edit has about a 32KB file size limit!"));
        QCOMPARE(bytes(text()), QByteArray("\x03"
                                           "4,1dropped\r\n"));
        QCOMPARE(f->form->windowTitle(), QStringLiteral("Vextil-Edit: ") + path);
    }
};

QTEST_MAIN(TestEditorKeys)
#include "tst_editor_keys.moc"
