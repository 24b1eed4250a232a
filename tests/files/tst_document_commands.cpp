/*
 * Drives the editor window's new, open, save, close and exit commands through its buttons and
 * menu, then checks the text, caption, focus, files and messages that result. Each test makes its
 * own EditorFixture, queues the user's answers in its dialogs object, runs the command, and reads
 * back the file requests and messages recorded there. The queues have to be filled before the
 * command, because the command runs to its end inside the click. Files are placed through the
 * TempFolder base, and rows of one test may reuse a name, so tests rewrite or remove their files
 * first.
 */
#include "app/app_context.h"
#include "app/editor_window.h"
#include "document/capacity.h"
#include "files/document_file.h"
#include "support/document_texts.h"
#include "support/editor_fixture.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"
#include "textview/text_view.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_window.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

#include <sys/stat.h>

using namespace vextil;
using vextil::testing::clickButton;
using vextil::testing::EditorFixture;
using vextil::testing::fileBytes;
using vextil::testing::messageTexts;
using vextil::testing::triggerMenu;
using vextil::testing::writeBytes;

namespace {

// These are initialised before main creates the application object, so the helpers behind them
// must work without one.
const QString kOpenFailed = testing::openFailedText();
const QString kSaveFailed = testing::saveFailedText();
const QStringList kFilters = testing::documentFilters();

// The conversion goes by length, not up to a terminator, so control bytes and line breaks take
// part in the comparison.
QByteArray bufferText(EditorFixture& f) {
    return QByteArray::fromStdString(f.buffer().text());
}

// The window active and the focus on the given control, so that a command moving the focus
// shows.
void focusOn(EditorFixture& f, const char* name) {
    // A failed check in a helper returns from the helper only. The test is marked as failed but
    // runs on, so later failures may just follow from the first.
    f.form->activateWindow();
    // Activation is asynchronous, and QApplication::focusWidget() reports nothing while no window
    // of the application is active, so the wait has to come before the focus check.
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QWidget* w = f.child(name);
    QVERIFY(w);
    w->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), w);
}

// The focus widget is null while the application has no active window, so a test expecting true
// needs the editor window to be active.
bool editorHasFocus(EditorFixture& f) {
    return QApplication::focusWidget() == f.child("rtb1");
}

// Runs the SAVE button or the File menu's Save.
void runSave(EditorFixture& f, bool menu) {
    if (menu)
        triggerMenu(f, "Save");
    else
        clickButton(f, "Cmd3");
}

// An empty initialPath means that the dialog offers no name. A null and an empty QString compare
// equal, so callers can pass QString() for either.
void checkRequest(const ui::FileRequest& r, ui::FileMode mode, const QString& initialPath) {
    QCOMPARE(r.mode, mode);
    QCOMPARE(r.filters, kFilters);
    QCOMPARE(r.selectedFilter, QStringLiteral("Text Files (*.txt)"));
    QCOMPARE(r.initialPath, initialPath);
}

// The buttons are compared as a vector, so their order counts as well as their set.
void checkMessage(const ui::Message& m, const QString& text, std::vector<ui::Button> buttons,
                  ui::Icon icon, ui::Button defaultButton) {
    QCOMPARE(m.text, text);
    QCOMPARE(m.title, QStringLiteral("Vextil32"));
    QCOMPARE(m.buttons, buttons);
    QCOMPARE(m.icon, icon);
    QCOMPARE(m.defaultButton, defaultButton);
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// its namesake, which then runs once per row with a fixture of its own.
class TestDocumentCommands : public QObject, testing::TempFolder {
    Q_OBJECT

private Q_SLOTS:
    void newButton() {
        EditorFixture f;
        f.buffer().setText("some art");
        f.buffer().setSelStart(4);
        // The focus starts on a control that is neither the editor nor the button clicked, so
        // finding it in the editor afterwards shows that the command moved it.
        focusOn(f, "Cmd3");
        // Without this check a viewer that was there from the start would pass for the one the
        // click has to make.
        QVERIFY(!f.ctx->existingViewer());
        clickButton(f, "Command3");
        QCOMPARE(bufferText(f), QByteArray());
        // The title holds a single backslash before Untitled. The menu's New sets a different
        // title, with another prefix and no backslash, so the two tests can't share one expected
        // text.
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Vextil-Edit: \\Untitled"));
        QVERIFY(editorHasFocus(f));
        // The grid is cleared on a viewer made for it, which stays hidden.
        QVERIFY(f.ctx->existingViewer());
        QVERIFY(!f.ctx->existingViewer()->isVisible());
        QVERIFY(f.dialogs.messages.empty());
    }

    void newMenu() {
        EditorFixture f;
        f.buffer().setText("some art");
        focusOn(f, "Cmd3");
        triggerMenu(f, "new");
        QCOMPARE(bufferText(f), QByteArray());
        QCOMPARE(f.form->windowTitle(), QStringLiteral("VEXTIL EDITOR: Untitled"));
        // Neither the grid nor the focus.
        QVERIFY(!f.ctx->existingViewer());
        QCOMPARE(QApplication::focusWidget(), f.child("Cmd3"));
    }

    void open_data() {
        QTest::addColumn<bool>("menu");
        QTest::newRow("OPEN button") << false;
        QTest::newRow("File menu Open") << true;
    }
    void open() {
        QFETCH(bool, menu);
        const QString path = at(QStringLiteral("art.txt"));
        // The literal is split because a hex escape takes every hex digit that follows: "\x034"
        // would be the one byte 0x34, while this gives 0x03 followed by the character 4.
        writeBytes(path, QByteArray("\x03"
                                    "4,1hi\r\nthere\r\n"));
        EditorFixture f;
        // Old text and a caret at 3 are set up so that the checks below can tell a replaced text
        // and a caret moved to 0 from an untouched buffer.
        f.buffer().setText("before");
        f.buffer().setSelStart(3);
        focusOn(f, "Cmd3");
        f.dialogs.fileAnswers.push_back(path);
        if (menu)
            triggerMenu(f, "open");
        else
            clickButton(f, "Cmd2");
        QCOMPARE(f.dialogs.fileRequests.size(), std::size_t(1));
        checkRequest(f.dialogs.fileRequests[0], ui::FileMode::Open, QString());
        QCOMPARE(bufferText(f), QByteArray("\x03"
                                           "4,1hi\r\nthere\r\n"));
        QCOMPARE(f.buffer().selStart(), std::int64_t(0));
        QCOMPARE(f.buffer().selLength(), std::int64_t(0));
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Vextil-Edit: ") + path);
        QVERIFY(f.dialogs.messages.empty());
        // Only the menu gives the focus back to the editor, only the button clears the grid.
        QCOMPARE(editorHasFocus(f), menu);
        QCOMPARE(f.ctx->existingViewer() != nullptr, !menu);
    }

    // Only the NEW and OPEN buttons empty the viewer's grid; OPEN does so whatever the dialog
    // brings.
    void gridClearedByTheButtonsOnly_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("NEW button") << QStringLiteral("Command3") << true;
        QTest::newRow("OPEN button, cancelled") << QStringLiteral("Cmd2") << true;
        QTest::newRow("SAVE button, cancelled") << QStringLiteral("Cmd3") << false;
        QTest::newRow("File menu New") << QStringLiteral("new") << false;
        QTest::newRow("File menu Open, cancelled") << QStringLiteral("open") << false;
    }
    void gridClearedByTheButtonsOnly() {
        QFETCH(QString, command);
        QFETCH(bool, cleared);
        EditorFixture f;
        // viewer() makes the window if there is none, unlike existingViewer(), which can return
        // null. The grid is held by reference, so the cell read after the command belongs to the
        // same grid.
        viewer::CellGrid& grid = f.ctx->viewer()->viewerState().FG;
        // Row and column choose the current cell, and the colour and text set next go to that
        // cell, the one read back as cell(39, 99).
        grid.setRow(39);
        grid.setCol(99);
        grid.setCellBackColor(255);
        grid.setText("A");
        const viewer::CellGrid::Cell painted = grid.cell(39, 99);
        const QByteArray name = command.toLatin1();
        // The menu names in this table start with a small letter and the button names with a
        // capital, so the first letter picks the helper.
        if (command.front().isUpper())
            clickButton(f, name.constData());
        else
            triggerMenu(f, name.constData());
        // Both comparisons are needed: a cleared cell must equal a default one and differ from the
        // painted one, and a kept cell the reverse. A cell that lost only its text or only its
        // colour fails in either case.
        QCOMPARE(grid.cell(39, 99) == viewer::CellGrid::Cell{}, cleared);
        QCOMPARE(grid.cell(39, 99) == painted, !cleared);
        QVERIFY(!f.ctx->existingViewer()->isVisible());
    }

    void cancelledDialogReadsAndWritesNothing_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("OPEN button") << QStringLiteral("Cmd2");
        QTest::newRow("SAVE button") << QStringLiteral("Cmd3");
        QTest::newRow("File menu Open") << QStringLiteral("open");
        QTest::newRow("File menu Save") << QStringLiteral("Save");
    }
    void cancelledDialogReadsAndWritesNothing() {
        QFETCH(QString, command);
        EditorFixture f;
        f.buffer().setText("kept");
        focusOn(f, "Command3");
        // An empty optional stands for a cancelled dialog.
        f.dialogs.fileAnswers.push_back(std::nullopt);
        const QByteArray name = command.toLatin1();
        // The first letter would not do here, since the menu's Save has a capital too, so the Cmd
        // prefix marks the buttons.
        if (command.startsWith(QLatin1String("Cmd")))
            clickButton(f, name.constData());
        else
            triggerMenu(f, name.constData());
        // A cancelled dialog is still recorded as a request, which proves that the command got as
        // far as asking.
        QCOMPARE(f.dialogs.fileRequests.size(), std::size_t(1));
        QCOMPARE(bufferText(f), QByteArray("kept"));
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Vextil-Edit"));
        QVERIFY(f.dialogs.messages.empty());
        // The focus stays where the click left it: the menu's focus step does not run either.
        QCOMPARE(QApplication::focusWidget(),
                 f.child(command.startsWith(QLatin1String("Cmd")) ? name.constData() : "Command3"));
        // The OPEN button empties the grid before the dialog, whatever it brings.
        QCOMPARE(f.ctx->existingViewer() != nullptr, command == QLatin1String("Cmd2"));
        // The next dialog still offers nothing.
        f.form->Cmd3_Click();
        QCOMPARE(f.dialogs.fileRequests.back().initialPath, QString());
    }

    // Opening and saving share one remembered path. The four dialogs are offered nothing, then
    // opened.txt, then saved.bat, then saved.bat again, because the cancelled third one changes
    // nothing.
    void dialogOffersTheLastChosenPath() {
        const QString opened = at(QStringLiteral("opened.txt"));
        const QString saved = at(QStringLiteral("saved.bat"));
        writeBytes(opened, "x");
        EditorFixture f;
        // The answers are taken in the order of the commands: an open, a save, and two cancels.
        f.dialogs.fileAnswers = {opened, saved, std::nullopt, std::nullopt};
        clickButton(f, "Cmd2");
        triggerMenu(f, "SaveAs");
        triggerMenu(f, "open");
        triggerMenu(f, "SaveAs");
        const auto& r = f.dialogs.fileRequests;
        QCOMPARE(r.size(), std::size_t(4));
        checkRequest(r[0], ui::FileMode::Open, QString());
        checkRequest(r[1], ui::FileMode::Save, opened);
        checkRequest(r[2], ui::FileMode::Open, saved);
        // A cancel keeps the name it was offered.
        checkRequest(r[3], ui::FileMode::Save, saved);
        // The chosen name is used as it is, with no .txt added although the text filter is
        // selected, and the one byte x is written with a line break after it.
        QCOMPARE(fileBytes(saved), QByteArray("x\r\n"));
    }

    void saveNewFile_data() {
        QTest::addColumn<bool>("menu");
        QTest::newRow("SAVE button") << false;
        QTest::newRow("File menu Save") << true;
    }
    void saveNewFile() {
        QFETCH(bool, menu);
        // The flag becomes 0 or 1 in the name, so the rows write new-0.txt and new-1.txt. Any
        // leftover is removed, since an existing file would bring up the overwrite question.
        const QString path = at(QStringLiteral("new-%1.txt").arg(menu));
        QFile::remove(path);
        EditorFixture f;
        f.buffer().setText("ab");
        f.dialogs.fileAnswers.push_back(path);
        runSave(f, menu);
        QCOMPARE(f.dialogs.fileRequests.size(), std::size_t(1));
        checkRequest(f.dialogs.fileRequests[0], ui::FileMode::Save, QString());
        // The line break is added to the file only: two characters in the buffer become four bytes
        // on disk, and the buffer still holds two at the end.
        QCOMPARE(fileBytes(path), QByteArray("ab\r\n"));
        // No question for a new file, and the caption names the file.
        QVERIFY(f.dialogs.messages.empty());
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Vextil-Edit: ") + path);
        QCOMPARE(bufferText(f), QByteArray("ab"));
    }

    void overwriteQuestion_data() {
        QTest::addColumn<bool>("menu");
        QTest::addColumn<ui::Button>("answer");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("button, Yes") << false << ui::Button::Yes << QByteArray("new\r\n");
        QTest::newRow("button, No") << false << ui::Button::No << QByteArray("old\r\n");
        QTest::newRow("menu, Yes") << true << ui::Button::Yes << QByteArray("new\r\n");
        QTest::newRow("menu, No") << true << ui::Button::No << QByteArray("old\r\n");
    }
    void overwriteQuestion() {
        QFETCH(bool, menu);
        QFETCH(ui::Button, answer);
        QFETCH(QByteArray, file);
        const QString path = at(QStringLiteral("existing.txt"));
        // Written again for every row, because a row answering Yes replaces the content that the
        // next row counts on.
        writeBytes(path, "old\r\n");
        EditorFixture f;
        f.buffer().setText("new");
        f.dialogs.fileAnswers.push_back(path);
        f.dialogs.answers.push_back(answer);
        runSave(f, menu);
        QCOMPARE(f.dialogs.messages.size(), std::size_t(1));
        checkMessage(f.dialogs.messages[0], QStringLiteral("Overwrite existing file?"),
                     {ui::Button::Yes, ui::Button::No}, ui::Icon::Question, ui::Button::No);
        QCOMPARE(fileBytes(path), file);
        QCOMPARE(bufferText(f), QByteArray("new"));
    }

    // The line break is added even when the text already ends with one, so each cycle of opening
    // and saving grows the file by two bytes: here from 4 to 6.
    void openThenSaveWritesItsFileAndAddsALineBreak() {
        const QString path = at(QStringLiteral("cycle.txt"));
        writeBytes(path, "ab\r\n");
        EditorFixture f;
        f.dialogs.fileAnswers = {path};
        clickButton(f, "Cmd2");
        clickButton(f, "Cmd3");
        // Its own file: no dialog and no question.
        QCOMPARE(f.dialogs.fileRequests.size(), std::size_t(1));
        QVERIFY(f.dialogs.messages.empty());
        QCOMPARE(fileBytes(path), QByteArray("ab\r\n\r\n"));
    }

    void failedOpenKeepsTextAndCaption() {
        EditorFixture f;
        f.buffer().setText("kept");
        f.buffer().setSelStart(2);
        // A caption set by hand differs from both the initial one and the one a successful open
        // would give, so any change to it shows.
        f.form->setWindowTitle(QStringLiteral("Vextil-Edit: before"));
        focusOn(f, "Command3");
        f.dialogs.fileAnswers.push_back(at(QStringLiteral("does-not-exist.txt")));
        // The menu is used because its Open moves the focus to the editor on success, which makes
        // a skipped focus step visible.
        triggerMenu(f, "open");
        QCOMPARE(f.dialogs.messages.size(), std::size_t(1));
        checkMessage(f.dialogs.messages[0], kOpenFailed, {ui::Button::Ok}, ui::Icon::Exclamation,
                     ui::Button::Ok);
        QCOMPARE(bufferText(f), QByteArray("kept"));
        QCOMPARE(f.buffer().selStart(), std::int64_t(2));
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Vextil-Edit: before"));
        // The menu's focus step ends with the failure.
        QCOMPARE(QApplication::focusWidget(), f.child("Command3"));
    }

    void failedSaveReportsAndFocusesTheEditor_data() {
        QTest::addColumn<QString>("target");
        // The parent folder does not exist in the first row, the second names the temporary folder
        // itself, and the third is a named pipe that the test makes.
        QTest::newRow("missing folder") << QStringLiteral("no/such/folder/x.txt");
        QTest::newRow("a folder") << QStringLiteral(".");
        QTest::newRow("a pipe") << QStringLiteral("pipe");
    }
    void failedSaveReportsAndFocusesTheEditor() {
        QFETCH(QString, target);
        EditorFixture f;
        f.buffer().setText("kept");
        focusOn(f, "Command3");
        // The pipe is made only once, as mkfifo fails on a name already taken. Opening a pipe just
        // for writing waits until something reads from it, so a save that did this would hang the
        // test instead of failing.
        if (target == QLatin1String("pipe") && !QFileInfo::exists(at(target)))
            QCOMPARE(::mkfifo(QFile::encodeName(at(target)).constData(), 0600), 0);
        f.dialogs.fileAnswers.push_back(at(target));
        clickButton(f, "Cmd3");
        // A folder or a pipe is no file to overwrite: no question, only the failure.
        QCOMPARE(f.dialogs.messages.size(), std::size_t(1));
        checkMessage(f.dialogs.messages[0], kSaveFailed, {ui::Button::Ok}, ui::Icon::Exclamation,
                     ui::Button::Ok);
        QVERIFY(editorHasFocus(f));
        QCOMPARE(bufferText(f), QByteArray("kept"));
    }

    void captionShowsAnyPath() {
        // Qt reads "[*]" in a title as the place of the modified mark.
        const QString path = at(QStringLiteral("odd [*] name.txt"));
        writeBytes(path, "x");
        EditorFixture f;
        QVERIFY(f.form->LoadDocument(path));
        // windowTitle() would return the string as it was set. The window handle holds the title
        // after Qt has dealt with the placeholder, which is where a swallowed "[*]" would show.
        QCOMPARE(f.form->windowHandle()->title(), QStringLiteral("Vextil-Edit: ") + path);
    }

    void closeQuestion_data() {
        QTest::addColumn<ui::Button>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Yes") << ui::Button::Yes << true;
        QTest::newRow("No") << ui::Button::No << true;
        QTest::newRow("Cancel") << ui::Button::Cancel << false;
    }
    void closeQuestion() {
        QFETCH(ui::Button, answer);
        QFETCH(bool, closes);
        const QString path = at(QStringLiteral("on-close.txt"));
        // With the target gone, Yes leads to no overwrite question, and the count of exactly one
        // message below holds for all three answers.
        QFile::remove(path);
        EditorFixture f;
        // Removed beforehand, so that a settings file found at the end can only have been stored
        // by this close.
        QFile::remove(f.ctx->settingsPath);
        f.buffer().setText("art");
        f.dialogs.answers.push_back(answer);
        // Queued for every row although only Yes uses it. For No and Cancel the count of zero
        // requests shows that no dialog was asked for.
        f.dialogs.fileAnswers.push_back(path);
        // close() returns whether the window accepted the close event, so Cancel has to give
        // false.
        QCOMPARE(f.form->close(), closes);
        QVERIFY(!f.dialogs.messages.empty());
        checkMessage(f.dialogs.messages[0], QStringLiteral("Do you want to save the current file?"),
                     {ui::Button::Yes, ui::Button::No, ui::Button::Cancel}, ui::Icon::None,
                     ui::Button::Yes);
        QCOMPARE(f.dialogs.messages.size(), std::size_t(1));
        QCOMPARE(f.form->isVisible(), !closes);
        // Yes runs the SAVE command with its dialog.
        const bool saved = answer == ui::Button::Yes;
        QCOMPARE(f.dialogs.fileRequests.size(), std::size_t(saved ? 1 : 0));
        QCOMPARE(QFile::exists(path), saved);
        if (saved)
            QCOMPARE(fileBytes(path), QByteArray("art\r\n"));
        // The settings are stored when the window closes, and only then.
        QCOMPARE(QFile::exists(f.ctx->settingsPath), closes);
    }

    // A full document saves to a file two bytes past the capacity, which opens again; saving
    // that one unchanged would write a file that does not, and is refused until the text is
    // shortened.
    void fullDocumentSavesAndOpensAgain() {
        const qint64 c = files::kEditorCapacity;
        // Each full line is 78 bytes plus a line break, 80 in all. The division rounds down, and
        // the next statement fills the remaining 0 to 79 bytes with a. With a capacity of 1000,
        // that would be 12 lines and 40 letters.
        QByteArray full = QByteArray(78, '\xdb').append("\r\n").repeated(int(c / 80));
        full.append(QByteArray(int(c - full.size()), 'a'));
        QCOMPARE(qint64(full.size()), c);
        const QString first = at(QStringLiteral("full.txt"));
        const QString second = at(QStringLiteral("full-saved.txt"));
        const QString third = at(QStringLiteral("full-again.txt"));
        writeBytes(first, full);
        EditorFixture f;
        // In order: open the first file, save as the second, open the second, and a name for the
        // save that is refused.
        f.dialogs.fileAnswers = {first, second, second, third};
        clickButton(f, "Cmd2");
        QCOMPARE(f.buffer().size(), c);
        triggerMenu(f, "SaveAs");
        QCOMPARE(fileBytes(second), full + "\r\n");
        clickButton(f, "Cmd2");
        // Opening accepts the whole file, so the buffer now holds two bytes more than the
        // capacity. Saving it would add another line break and make a file of c + 4 bytes.
        QCOMPARE(f.buffer().size(), c + 2);
        QVERIFY(f.dialogs.messages.empty());

        triggerMenu(f, "SaveAs");
        QCOMPARE(messageTexts(f),
                 QStringList{QString::fromLatin1(document::capacity::kSaveTooLargeMessage)});
        QCOMPARE(f.dialogs.messages[0].icon, ui::Icon::Exclamation);
        QVERIFY(!QFile::exists(third));
        QVERIFY(editorHasFocus(f));

        // Selects the two bytes at the very end, which are the line break added by the first save,
        // and replaces them with nothing. The buffer is back to c bytes, so the save below writes
        // c + 2 again.
        f.buffer().setSelStart(c);
        f.buffer().setSelLength(2);
        f.buffer().setSelectedText({});
        // Drops the refusal recorded above, so that the empty check after the save speaks for that
        // save alone.
        f.dialogs.messages.clear();
        f.dialogs.fileAnswers = {third};
        triggerMenu(f, "SaveAs");
        QVERIFY(f.dialogs.messages.empty());
        QCOMPARE(fileBytes(third), full + "\r\n");
    }

    // Yes to the close question and no save made: the window stays open with its text and
    // nothing is stored, so that the user can try again; the next successful save closes it.
    void closeStaysOpenUntilTheSaveIsMade_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("failed save") << QStringLiteral("fail");
        QTest::newRow("No to overwriting") << QStringLiteral("no");
        QTest::newRow("dialog cancelled") << QStringLiteral("cancel");
    }
    void closeStaysOpenUntilTheSaveIsMade() {
        QFETCH(QString, how);
        const QString existing = at(QStringLiteral("keep.txt"));
        // Restored for every row, since the second attempt at the end of the test overwrites it.
        writeBytes(existing, "old\r\n");
        EditorFixture f;
        QFile::remove(f.ctx->settingsPath);
        f.buffer().setText("art");
        f.form->blu_Click();
        // The viewer is one of the windows closed with the editor.
        f.form->findChild<QPushButton*>("Command4")->click();
        // A QPointer becomes null when its object is deleted, so the viewer can still be asked
        // about after a close that may destroy it.
        QPointer<viewer::ViewerWindow> viewer = f.ctx->existingViewer();
        QVERIFY(viewer && viewer->isVisible());
        // The first answer goes to the close question. The second is used only in the row that
        // meets an existing file, where it declines the overwriting.
        f.dialogs.answers = {ui::Button::Yes, ui::Button::No};
        if (how == QLatin1String("fail"))
            f.dialogs.fileAnswers.push_back(at(QStringLiteral("no/such/folder/x.txt")));
        else if (how == QLatin1String("no"))
            f.dialogs.fileAnswers.push_back(existing);
        else
            f.dialogs.fileAnswers.push_back(std::nullopt);
        QVERIFY(!f.form->close());
        QVERIFY(f.form->isVisible());
        QVERIFY(viewer && viewer->isVisible());
        QCOMPARE(bufferText(f), QByteArray("art"));
        QCOMPARE(fileBytes(existing), QByteArray("old\r\n"));
        // Every row starts with the close question. A failed save adds its error, a declined
        // overwrite adds its question, and a cancelled dialog adds nothing.
        QStringList expected{QStringLiteral("Do you want to save the current file?")};
        if (how == QLatin1String("fail"))
            expected << kSaveFailed;
        else if (how == QLatin1String("no"))
            expected << QStringLiteral("Overwrite existing file?");
        QCOMPARE(messageTexts(f), expected);
        QVERIFY(!QFile::exists(f.ctx->settingsPath));

        // Trying again, with a save that is made.
        f.dialogs.messages.clear();
        // Both queues are replaced, not extended, because an answer left over from the first
        // attempt would be taken first. The two Yes answers are for the close question and the
        // overwrite question.
        f.dialogs.answers = {ui::Button::Yes, ui::Button::Yes};
        f.dialogs.fileAnswers = {existing};
        QVERIFY(f.form->close());
        QVERIFY(!f.form->isVisible());
        QCOMPARE(fileBytes(existing), QByteArray("art\r\n"));
        QCOMPARE(messageTexts(f),
                 (QStringList{QStringLiteral("Do you want to save the current file?"),
                              QStringLiteral("Overwrite existing file?")}));
        // The comma belongs to the comparison: it ends the first field, so a longer number
        // starting with the same digits would not match.
        QVERIFY(fileBytes(f.ctx->settingsPath).startsWith("12582912,"));
        // Deleted and hidden both count as closed, and the null check has to come first.
        QVERIFY(viewer.isNull() || !viewer->isVisible());
    }

    // Exit does not go through the steps that closeQuestion checks: no question is asked, the
    // window is still visible when the command returns, and no settings are stored.
    void exitSkipsTheCloseQuestion() {
        EditorFixture f;
        QFile::remove(f.ctx->settingsPath);
        triggerMenu(f, "Exit");
        QVERIFY(f.dialogs.messages.empty());
        QVERIFY(f.form->isVisible());
        QVERIFY(!QFile::exists(f.ctx->settingsPath));
    }
};

// Supplies a main that creates the application and runs the slots. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDocumentCommands)
#include "tst_document_commands.moc"
