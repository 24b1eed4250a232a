/*
 * Runs the import and export of scene files the way a user does: a test queues the answer to the
 * file dialog, triggers a menu action of the editor or the art window, and then looks at the
 * buffer, the messages shown or the file written. Each test has a SceneFixture of its own, so no
 * buffer or message carries over, while temp_ is shared by the tests. Expected imports come from
 * calling importScene directly, so what is tested here is how the commands use the importer, not
 * the conversion itself.
 */
#include "ansi/scene_file_commands.h"
#include "ansi/scene_import.h"
#include "art/art_window.h"
#include "scene_text.h"
#include "support/editor_fixture.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <QAction>
#include <QtTest>

using namespace vextil;
using namespace vextil::testing;

namespace {

struct SceneFixture : EditorFixture {
    art::ArtWindow* art() { return ctx->art(); }
    // A missing action fails in QVERIFY2, which returns from this helper only: the test that
    // called it goes on, already marked as failed.
    void triggerInArt(const char* name) {
        auto* a = art()->findChild<QAction*>(QLatin1String(name));
        QVERIFY2(a, name);
        a->trigger();
    }
    QString lastMessage() const {
        return dialogs.messages.empty() ? QString() : dialogs.messages.back().text;
    }
};

} // namespace

class TestAnsiCommands : public QObject {
    Q_OBJECT
    TempFolder temp_;

private slots:
    // From the editor's File menu: the document becomes the art in UTF-8, untitled, as one step
    // that Undo takes back.
    void importFromTheEditor() {
        SceneFixture f;
        // Windows-1252 at the start makes the change to UTF-8 visible, and its return on undo
        // below.
        f.buffer().setText("before", {text::Encoding::Cp1252, text::LineBreak::CrLf});
        const QString path = fixturePath(QStringLiteral("ansilove/cursor_moves.ans"));
        f.dialogs.fileAnswers.push_back(path);
        triggerMenu(f, "importAnsi");
        QCOMPARE(f.dialogs.fileRequests.size(), std::size_t(1));
        QCOMPARE(f.dialogs.fileRequests[0].filters.constFirst(),
                 QStringLiteral("ANSI Art (*.ans *.asc *.nfo *.diz)"));
        // Nothing was chosen in the menu, so the sixteen colours are the expected default; the
        // line breaks are the CR LF the buffer had.
        const ansi::SceneImport expected =
            ansi::importScene(fixtureBytes(QStringLiteral("ansilove/cursor_moves.ans")),
                              ansi::IrcColours::Classic, "\r\n");
        QCOMPARE(f.buffer().text(), expected.text);
        QCOMPARE(f.buffer().format().encoding, text::Encoding::Utf8);
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Vextil-Edit: \\Untitled [UTF-8]"));
        QCOMPARE(f.form->documentPath(), QString());
        QCOMPARE(messageTexts(f), QStringList());
        // One undo must bring back text and encoding together; were they two steps, one of these
        // comparisons would fail.
        f.buffer().undo();
        QCOMPARE(f.buffer().text(), std::string("before"));
        QCOMPARE(f.buffer().format().encoding, text::Encoding::Cp1252);
    }

    void refusedFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // The bytes are o, k, escape, [, 1, ; and 3: seven in all, and the message names the place
        // where the art ends.
        QTest::newRow("truncated sequence")
            << QByteArray("ok\x1b[1;3")
            << QStringLiteral("The art ends inside an escape sequence (at byte 7): nothing was "
                              "imported.");
        std::string wide = "abc\x1a";
        ansi::Sauce s;
        s.width = 50000;
        // The 3 is the length of the art alone, without the end-of-file byte before the record.
        wide += ansi::sauceBytes(s, 3);
        QTest::newRow("record's width")
            << QByteArray::fromStdString(wide)
            << QStringLiteral("The SAUCE record gives a width of 50,000 columns; "
                              "art up to 1,024 columns wide can be imported: "
                              "nothing was imported.");
        QTest::newRow("10 MB") << QByteArray(10 * 1024 * 1024, '\xdb')
                               << QStringLiteral("The file is 10,485,760 bytes; Vextil-Edit holds "
                                                 "at most 8 MB (8,388,608 bytes): nothing was "
                                                 "imported.");
    }
    // Through the art window's menu: the reason, and the document as it was.
    void refusedFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        SceneFixture f;
        f.buffer().setText("kept");
        const QString path = temp_.at(QStringLiteral("bad.ans"));
        writeBytes(path, bytes);
        f.dialogs.fileAnswers.push_back(path);
        f.triggerInArt("importAnsi");
        // The list must be exactly this one message, so a second report of the same failure would
        // show.
        QCOMPARE(messageTexts(f), QStringList{message});
        QCOMPARE(f.dialogs.messages.back().icon, ui::Icon::Exclamation);
        QCOMPARE(f.buffer().text(), std::string("kept"));
    }

    void unreadableFile() {
        SceneFixture f;
        f.dialogs.fileAnswers.push_back(temp_.at(QStringLiteral("missing.ans")));
        triggerMenu(f, "importAnsi");
        QCOMPARE(messageTexts(f), QStringList{QStringLiteral(
                                      "missing.ans could not be read: nothing was imported.")});
    }

    // The record's title, author and group are shown, and written again by the scene export,
    // whose file imports as the same cells.
    void recordShownAndKept() {
        SceneFixture f;
        f.dialogs.fileAnswers.push_back(fixturePath(QStringLiteral("ansilove/sauce_width.ans")));
        f.triggerInArt("importAnsi");
        QCOMPARE(messageTexts(f), QStringList{QStringLiteral("“Forty”")});
        const std::string imported = f.buffer().text();
        const QString out = temp_.at(QStringLiteral("again.ans"));
        f.dialogs.fileAnswers.push_back(out);
        f.triggerInArt("artExportScene");
        // Still the one message from the import: an export that succeeds says nothing.
        QCOMPARE(f.dialogs.messages.size(), std::size_t(1));
        const QByteArray written = fileBytes(out);
        const ansi::SceneImport again =
            ansi::importScene(std::string_view(written.constData(), std::size_t(written.size())),
                              ansi::IrcColours::Classic, "\r\n");
        QCOMPARE(again.error, QString());
        QCOMPARE(again.text, imported);
        QCOMPARE(again.sauce->title, QStringLiteral("Forty"));
    }

    void exportNamesWhatItCannotHold() {
        SceneFixture f;
        // The literal is in two parts because a hex escape takes in the hex digits that follow it,
        // here the 07 of the colour code. The code fills no cell: a is column 1 and the o of
        // orange column 2.
        f.buffer().setText("a\x03"
                           "07orange",
                           {text::Encoding::Utf8, text::LineBreak::CrLf});
        const QString out = temp_.at(QStringLiteral("refused.ans"));
        f.dialogs.fileAnswers.push_back(out);
        f.triggerInArt("artExportScene");
        QCOMPARE(f.lastMessage(),
                 QStringLiteral("Could not export to %1: ANSI for the scene cannot "
                                "hold colour 7 (line 1, column 2). No file was "
                                "written.")
                     .arg(out));
        QCOMPARE(QFile::exists(out), false);
    }

    // One choice for both windows' menus, and the import follows it.
    void colourChoice() {
        SceneFixture f;
        f.triggerInArt("ansiColours99");
        auto* inEditor = f.form->findChild<QAction*>(QStringLiteral("ansiColours99"));
        QVERIFY(inEditor);
        QCOMPARE(inEditor->isChecked(), true);
        // The choice belongs to the buffer's SceneFileCommands, so the check mark in the editor's
        // menu and the import from there agree with what was picked in the art window.
        QCOMPARE(ansi::SceneFileCommands::of(f.buffer()).colours(), ansi::IrcColours::All);
        f.dialogs.fileAnswers.push_back(fixturePath(QStringLiteral("ansilove/sgr_colours.ans")));
        triggerMenu(f, "importAnsi");
        QCOMPARE(f.buffer().text(),
                 ansi::importScene(fixtureBytes(QStringLiteral("ansilove/sgr_colours.ans")),
                                   ansi::IrcColours::All, "\r\n")
                     .text);
    }
};

// The commands are reached through real windows and their actions, so this test needs more than a
// core application.
QTEST_MAIN(TestAnsiCommands)
#include "tst_ansi_commands.moc"
