// The art window as the editor opens it: the Art menu, its key, the window beside the editor,
// and edits of every kind in the editor shown in it.
#include "app/app_context.h"
#include "app/editor_window.h"
#include "art/art_view.h"
#include "art/art_window.h"
#include "files/settings_dialog.h"
#include "find/find_replace_window.h"
#include "irc/line_check.h"
#include "irc/message_limit.h"
#include "play/play_window.h"
#include "row_text.h"
#include "support/editor_fixture.h"
#include "support/temp_folder.h"
#include "textview/text_view.h"
#include "ui/access_keys.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include <memory>
#include <set>

using namespace vextil;
using vextil::testing::EditorFixture;
using vextil::testing::rowText;

namespace {

// Opens the art window through its shortcut, as a user would. Gives null if the editor never
// becomes active, the key makes no window or the window is never exposed, so callers check the
// result before using it.
art::ArtWindow* openArt(EditorFixture& f) {
    f.form->activateWindow();
    // A window's shortcuts answer only while it is active, so the key must wait for this.
    if (!QTest::qWaitForWindowActive(f.form.get()))
        return nullptr;
    QTest::keyClick(f.form.get(), Qt::Key_E, Qt::ControlModifier);
    // Asks for the existing window and not art(), which would make one and hide a shortcut that
    // did nothing.
    art::ArtWindow* w = f.ctx->existingArt();
    if (w && !QTest::qWaitForWindowExposed(w))
        return nullptr;
    return w;
}

// A file that can't be opened gives the same empty array as an empty file, so a caller comparing
// two results must first check that one holds something.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Breaks go between lines and not after the last, so the line count is n: numbered(3, "row ")
// gives "row 0", "row 1" and "row 2" joined by two CR LF.
std::string numbered(int n, const std::string& prefix) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? "\r\n" : "") + prefix + std::to_string(i);
    return s;
}

// The first item of a menu that inserts something (not a submenu).
QAction* firstItem(QMenu* menu) {
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            // A submenu with nothing to trigger gives null, and the search goes on with the next
            // entry of this menu.
            if (QAction* inner = firstItem(a->menu()))
                return inner;
        } else if (!a->isSeparator()) {
            return a;
        }
    }
    return nullptr;
}

using Edit = std::function<void(EditorFixture&)>;

} // namespace

// Lets the function type be a column of test data. The macro has to stand at global scope, outside
// the unnamed namespace above.
Q_DECLARE_METATYPE(Edit)

class TestArtMenu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void artMenuIsLastWithItsItems() {
        EditorFixture f(false, false);
        const QList<QAction*> top = f.form->menuBar()->actions();
        QCOMPARE(top.last()->text(), QStringLiteral("&Art"));
        QStringList items;
        for (QAction* a : f.form->findChild<QMenu*>(QStringLiteral("art"))->actions())
            items << a->text() + "=" + a->shortcut().toString();
        // Each item is its text, "=" and its shortcut, so an entry that ends in "=" must have no
        // shortcut.
        QCOMPARE(items, (QStringList{"&Art View=Ctrl+E", "&Write Two-Digit Colour Numbers=",
                                     QStringLiteral("&Play into Channel\u2026=")}));
        QVERIFY(!f.ctx->existingArt()); // nothing made before it is asked for
        QVERIFY(!f.ctx->existingPlay());
    }

    // Every menu of every window, context menus among them, reached with Alt and letters: each
    // entry has an access key that no other entry of its menu has. The document's own
    // right-click menu is made when it opens: it is asked for here.
    void everyMenuEntryHasAnAccessKey() {
        EditorFixture f;
        art::ArtWindow* artWindow = f.ctx->art();
        artWindow->showBeside(f.form.get());
        QVERIFY(QTest::qWaitForWindowExposed(artWindow));
        QList<QMenu*> menus;
        for (QWidget* window :
             {static_cast<QWidget*>(f.form.get()), static_cast<QWidget*>(artWindow)})
            menus << window->findChildren<QMenu*>();
        // Declared after the fixture, so it is deleted before the editor it came from. The list
        // below holds only a plain pointer to it.
        std::unique_ptr<QMenu> context(f.form->rtb1().createStandardContextMenu());
        menus << context.get();
        // The loop passes without checking anything if the search finds no menus; this makes sure
        // that it found plenty.
        QVERIFY(menus.size() > 20);
        for (QMenu* menu : menus) {
            // A new set for each menu: a letter may serve again in another menu, but not twice in
            // the same one.
            std::set<QChar> keys;
            for (QAction* a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                const QString where = menu->title() + QStringLiteral(" > ") + a->text();
                const QChar key = ui::accessKey(a->text());
                QVERIFY2(!key.isNull(), qPrintable(where));
                // insert() reports false in second when the key is already there, which names the
                // later of two clashing entries.
                QVERIFY2(keys.insert(key).second, qPrintable(where));
            }
        }
        for (QMenuBar* bar : {f.form->menuBar(), artWindow->menuBar()}) {
            std::set<QChar> keys;
            for (QAction* a : bar->actions())
                QVERIFY2(keys.insert(ui::accessKey(a->text())).second, qPrintable(a->text()));
        }
    }

    // The play window starts from the settings' names and goes with the editor.
    void playItemOpensThePlayWindow() {
        EditorFixture f;
        // Padded with spaces, as the settings keep names; the play window's box must show the bare
        // name.
        f.ctx->settings.myNick = "  artist  ";
        f.form->findChild<QAction*>(QStringLiteral("PlayIntoChannel"))->trigger();
        play::PlayWindow* w = f.ctx->existingPlay();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("Vextil-Play"));
        QCOMPARE(w->nickBox().text(), QStringLiteral("artist"));
        f.form->findChild<QAction*>(QStringLiteral("PlayIntoChannel"))->trigger();
        QCOMPARE(f.ctx->existingPlay(), w); // one window, brought to the front
        // The answer has to be ready before close(), which asks whether to save.
        f.dialogs.answers = {ui::Button::No};
        f.form->close();
        QVERIFY(!f.ctx->existingPlay());
    }

    void ctrlEOpensTheWindowLive() {
        EditorFixture f;
        f.buffer().setText("\x03"
                           "4,4  \r\n/say hi");
        art::ArtWindow* w = openArt(f);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Vextil-Art"));
        QVERIFY(w->isVisible());
        art::ArtView& view = w->view();
        QCOMPARE(rowText(view.cache().shown(1).row), QStringLiteral("hi"));
        // Typing in the editor shows in the art window.
        f.buffer().setSelStart(f.buffer().size());
        QTest::keyClicks(&f.form->rtb1(), "!");
        // The view takes up an edit when events are next handled, so this waits and does not
        // compare at once.
        QTRY_COMPARE(rowText(view.cache().shown(1).row), QStringLiteral("hi!"));
        QTRY_COMPARE(w->findChild<QLabel*>(QStringLiteral("artCaretStatus"))->text(),
                     QStringLiteral("line 2, column 4"));
    }

    // Each way the editor changes the document shows in the art window, re-reading only the
    // lines that changed.
    void editorChangesShowLive_data() {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<int>("reads");
        // col counts bytes from the line's start, colour code included: in "\x03" "4,2row 5",
        // offset 2 is just after the 4, inside the code. The rows copy this helper because their
        // edits run after this function has returned.
        auto at = [](EditorFixture& f, int line, int col) {
            f.buffer().setSelStart(f.buffer().lineStartByte(line) + col);
        };
        QTest::newRow("typing") << Edit([at](EditorFixture& f) {
            at(f, 5, 2);
            QTest::keyClicks(&f.form->rtb1(), "Q");
        }) << 1;
        QTest::newRow("colour box") << Edit([at](EditorFixture& f) {
            at(f, 6, 0);
            f.form->Tn_Click(4);
        }) << 1;
        QTest::newRow("Characters menu") << Edit([at](EditorFixture& f) {
            at(f, 7, 1);
            firstItem(f.form->findChild<QMenu*>(QStringLiteral("chars")))->trigger();
        }) << 1;
        QTest::newRow("paste") << Edit([at](EditorFixture& f) {
            at(f, 8, 1);
            QApplication::clipboard()->setText(QStringLiteral("a\r\nb"));
            f.form->rtb1().paste();
        }) << 2;
        QTest::newRow("undo") << Edit([at](EditorFixture& f) {
            at(f, 9, 0);
            f.form->Tn_Click(4);
            f.form->rtb1().undo();
        }) << 1; // both before the next pass: the line is read once
        // Of rows 0 to 19 only one contains "row 13", so replacing throughout the document still
        // costs a single read.
        QTest::newRow("Replace All") << Edit([](EditorFixture& f) {
            f.form->findChild<QAction*>(QStringLiteral("f_r"))->trigger();
            find::FindReplaceWindow* d = f.ctx->existingFindReplace();
            // Swaps the window's beep for a function that does nothing, so the test runs silently.
            d->setBeep([] {});
            d->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("row 13"));
            d->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("ROW 13"));
            d->Command4_Click();
        }) << 1;
        // Nothing of the old document is left, so each of the file's 12 lines is read once.
        QTest::newRow("opening a file") << Edit([](EditorFixture& f) {
            const QString path = f.configDir.filePath(QStringLiteral("art.txt"));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray::fromStdString(numbered(12, "\x03"
                                                              "3new ")));
            file.close();
            f.form->LoadDocument(path);
        }) << 12;
    }
    void editorChangesShowLive() {
        QFETCH(Edit, edit);
        QFETCH(int, reads);
        EditorFixture f;
        f.buffer().setText(numbered(20, "\x03"
                                        "4,2row "));
        art::ArtWindow* w = openArt(f);
        QVERIFY(w);
        art::LineCache& cache = w->view().cache();
        QTRY_VERIFY(cache.allRead());
        // Lets events already queued run before the count is taken, so that reads left from
        // opening are not charged to the edit.
        QCoreApplication::processEvents();
        const std::uint64_t before = cache.reads();
        edit(f);
        QTRY_VERIFY(cache.allRead());
        QCOMPARE(cache.lineCount(), f.buffer().lineCount());
        // Each row must equal one made afresh from the editor's bytes, so a line that changed
        // without being read again shows up here.
        for (int i = 0; i < f.buffer().lineCount(); ++i)
            QCOMPARE(rowText(cache.shown(i).row),
                     rowText(cells::showLine(f.buffer().lineBytes(i)).row));
        // Counted after the comparison, so a row that shown() had to read again would be caught
        // too.
        QCOMPARE(int(cache.reads() - before), reads);
    }

    void reopenedWindowIsTheSameWithItsPlace() {
        EditorFixture f;
        art::ArtWindow* w = openArt(f);
        QVERIFY(w);
        w->setGeometry(30, 40, 420, 260);
        QCoreApplication::processEvents();
        // Keeps the geometry the window really got, which the window system may have altered from
        // the one asked for.
        const QRect kept = w->geometry();
        w->close();
        // Closing must only hide the window: the same object stays, and with it the place it had.
        QVERIFY(f.ctx->existingArt() == w);
        f.form->findChild<QAction*>(QStringLiteral("ArtView"))->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(f.ctx->existingArt(), w);
        QCOMPARE(w->geometry(), kept);
    }

    void twoDigitMenuIsOneUndoStep() {
        EditorFixture f;
        const std::string doc = "\x03"
                                "4"
                                "5x\r\nplain\r\n\x03"
                                "1,4"
                                "5y";
        // The run-on digits typed after their codes.
        f.buffer().setText("\x03"
                           "4x\r\nplain\r\n\x03"
                           "1,4y");
        for (const int line : {0, 2}) {
            // The offset falls right after the last digit of the code: 2 in "\x03" "4x" and 4 in
            // "\x03" "1,4y". The typed 5 is meant as text but now reads as part of colour 45.
            f.buffer().setSelStart(f.buffer().lineStartByte(line) + (line ? 4 : 2));
            f.buffer().setSelectedText("5");
        }
        QCOMPARE(QByteArray::fromStdString(f.buffer().text()), QByteArray::fromStdString(doc));
        f.form->findChild<QAction*>(QStringLiteral("TwoDigit"))->trigger();
        const std::string now = f.buffer().text();
        QVERIFY(now != doc);
        for (int i = 0; i < f.buffer().lineCount(); ++i)
            QVERIFY(irc::ambiguousColourCodes(f.buffer().lineBytes(i)).empty());
        QCOMPARE(QByteArray::fromStdString(f.buffer().lineBytes(1)), QByteArray("plain"));
        // One undo has to restore both changed lines, and stop there: the digits typed before the
        // command stay.
        f.form->rtb1().undo();
        QCOMPARE(QByteArray::fromStdString(f.buffer().text()), QByteArray::fromStdString(doc));
    }

    // The limit follows the settings dialog at once, with the names as typed (the settings
    // keep them centred in spaces).
    void limitFollowsTheSettingsDialog() {
        EditorFixture f;
        f.buffer().setText(std::string(440, 'x'));
        art::ArtWindow* w = openArt(f);
        QVERIFY(w);
        QTRY_VERIFY(w->view().cache().allRead());
        files::SettingsDialog* d = f.ctx->newSettingsDialog();
        d->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("bob"));
        d->findChild<QLineEdit*>(QStringLiteral("Text3"))->setText(QStringLiteral("#c"));
        d->Command1_Click();
        const int limit = irc::playbackLimit("bob", "#c");
        // The limit is compared at once because the dialog sets it directly; the label and the
        // marks below are waited for.
        QCOMPARE(w->view().cache().limit(), limit);
        QTRY_COMPARE(w->findChild<QLabel*>(QStringLiteral("artBytesStatus"))->text(),
                     QStringLiteral("440 bytes, %1 fit").arg(limit));
        // The document's one line has 440 bytes, so it is marked only if the limit for these names
        // is below that.
        QTRY_COMPARE(w->view().cache().markedLines(), 1);
    }

    // The art window's choices live in a file of their own: the settings file is the same
    // whether they were changed or not.
    void settingsFileKeepsItsFormat() {
        // Filled by a first session that never opens the art window, in a block of its own so that
        // its fixture is gone before the second one starts.
        QByteArray plain;
        {
            EditorFixture f;
            f.dialogs.answers = {ui::Button::No}; // the save question at close
            f.form->close();
            plain = fileBytes(f.ctx->settingsPath);
        }
        EditorFixture f;
        art::ArtWindow* w = openArt(f);
        QVERIFY(w);
        w->findChild<QAction*>(QStringLiteral("artDark"))->trigger();
        f.dialogs.answers = {ui::Button::No};
        f.form->close();
        // fileBytes() gives nothing for a file it can't open, so without this two missing files
        // would pass as equal.
        QVERIFY(!plain.isEmpty());
        QCOMPARE(fileBytes(f.ctx->settingsPath), plain);
        QVERIFY(fileBytes(f.configDir.filePath(QStringLiteral("vextil-art.ini"))).contains("dark"));
        QVERIFY(!f.ctx->existingArt()); // closing the editor released it
    }
};

// Makes the main() that runs the slots. The moc file is included below because the Q_OBJECT class
// is declared in this source and not in a header.
QTEST_MAIN(TestArtMenu)
#include "tst_art_menu.moc"
