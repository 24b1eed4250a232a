/*
 * Drives a whole editor window through the life of its recovery copy: written while text is
 * unsaved, removed by a save, by New or by undoing back to the saved text, and offered again when
 * an earlier session left one behind. init() gives each test a fresh EditorFixture with short
 * journal intervals, so the journal's writing shows within the waits. A test types into rtb1 or
 * plants a copy with leaveCopy(), queues the dialog answers in f->dialogs before the call that
 * asks for them, then reads the files back from the state folder. The last tests use the same
 * fixture for the menu of recent files.
 */
#include "app/app_context.h"
#include "app/editor_window.h"
#include "document/capacity.h"
#include "recent/recent_files.h"
#include "recovery/recovery_journal.h"
#include "recovery/recovery_offer.h"
#include "support/editor_fixture.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"
#include "support/tmpfs_mount.h"
#include "textview/text_view.h"
#include "ui/access_keys.h"

#include "ui/access_keys.h"
#include <QAction>
#include <QDir>
#include <QMenu>

#include <QtTest>

using namespace vextil;
using vextil::testing::EditorFixture;
using vextil::testing::fileBytes;
using vextil::testing::putFile;

namespace {

// The view handed to the decoder only borrows the bytes, so they stay in a named local until the
// decode has returned.
std::optional<recovery::RecoveryCopy> copyAt(const QString& path) {
    const QByteArray b = fileBytes(path);
    return recovery::decodeRecoveryCopy(std::string_view(b.constData(), std::size_t(b.size())),
                                        1 << 24);
}

// A copy that does not decode gives a marker text instead of a failure, so QTRY_COMPARE can poll
// this while the copy is still to come. Latin-1 turns each byte into one character: the byte 0xe9
// compares as U+00E9.
QString copyText(const QString& path) {
    const auto c = copyAt(path);
    return c ? QString::fromLatin1(c->text.data(), qsizetype(c->text.size()))
             : QStringLiteral("<no copy>");
}

} // namespace

// QTest runs the private slots as tests, except init(), cleanup() and the _data slots, which
// supply the rows. One object serves the whole run, so what a test leaves in a member is there for
// the next one.
class TestEditorRecovery : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f;
    // Shared by the whole run and not emptied by init(), so tests that make files here use names
    // of their own.
    testing::TempFolder docs;

    // Asked of the journal each time, so a test that puts a new fixture in f gets the new form's
    // path.
    QString own() { return f->form->journal().copyPath(); }
    QString folder() { return f->stateDir() + QStringLiteral("/vextil32"); }
    // Goes in as key events at the cursor, as a user's typing does. Straight after a load the
    // cursor is at the start: "new " typed over a file holding "old" gives "new old".
    void type(const char* text) {
        f->form->rtb1().setFocus();
        QTest::keyClicks(&f->form->rtb1(), text);
    }
    // A copy as a program that died left it: no lock beside it.
    QString leaveCopy(const std::string& text, const QString& source = {}) {
        // The editor makes this folder only at its first change, so a copy planted before that
        // needs the folder made here.
        QDir().mkpath(folder());
        const QString path = folder() + QStringLiteral("/recovery-1-1.vxr");
        recovery::RecoveryCopy c;
        c.text = text;
        // A fixed time, because recoverPutsTheTextInUnsaved expects the question to name exactly
        // this moment.
        c.taken = QDateTime(QDate(2026, 12, 21), QTime(23, 5));
        c.sourcePath = source;
        putFile(path, QByteArray::fromStdString(recovery::encodeRecoveryCopy(c)));
        return path;
    }
    QString docFile(const QString& name, const QByteArray& bytes) {
        const QString path = docs.at(name);
        putFile(path, bytes);
        return path;
    }

private Q_SLOTS:
    void init() {
        f = std::make_unique<EditorFixture>();
        // Short enough for a copy to appear within the 5000 ms waits. Tests that must rule out a
        // timed write set 60000 instead.
        f->form->journal().setIntervals(30, 300);
    }
    // The window and its journal end here, before the next row builds its own.
    void cleanup() { f.reset(); }

    void copyFollowsTheUnsavedText() {
        // The journal knows its path before any copy exists, so own() can be asked from the start.
        QVERIFY(own().startsWith(folder() + QStringLiteral("/recovery-")));
        const QString art = docFile(QStringLiteral("art.txt"), "old\r\n");
        // Queued first: open_Click() takes the answer while it runs.
        f->dialogs.fileAnswers.push_back(art);
        f->form->open_Click();
        // Freshly loaded text equals the file, so there is nothing to protect yet.
        QVERIFY(!QFile::exists(own()));
        type("new ");
        QTRY_COMPARE_WITH_TIMEOUT(copyText(own()), QStringLiteral("new old\r\n"), 5000);
        QCOMPARE(copyAt(own())->sourcePath, art);

        // A save removes it; the next change brings it back; New removes it again.
        f->dialogs.fileAnswers.push_back(docs.at(QStringLiteral("saved.txt")));
        f->form->Cmd3_Click();
        // Polled, not checked at once, since the file need not be gone the moment the click
        // returns.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(own()), 5000);
        type("x");
        // The copy has to be seen before New is pressed; otherwise the next check could pass
        // because no copy had been written at all.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(own()), 5000);
        f->form->Command3_Click();
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(own()), 5000);
        // Undoing back to the saved text is the saved text: no copy either.
        type("y");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(own()), 5000);
        f->form->rtb1().undo();
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(own()), 5000);
    }

    // A session that has not edited yet has made nothing in the state folder.
    void folderTakenAtTheFirstChange() {
        // Takes the place of init()'s fixture, so the short intervals set there do not apply to
        // this journal.
        f = std::make_unique<EditorFixture>();
        QVERIFY(!QFileInfo::exists(folder()));
        type("a");
        // chopped(4) takes off the extension: recovery-1-1.vxr has its lock at recovery-1-1.lock.
        // There is no wait here, so the lock must be in place once the key has been handled, while
        // the copy itself may follow later.
        QVERIFY(QFileInfo::exists(own().chopped(4) + QStringLiteral(".lock")));
        QTRY_COMPARE_WITH_TIMEOUT(copyText(own()), QStringLiteral("a"), 5000);
    }

    void closeAnswersDecideTheCopy_data() {
        // answer goes to the save question; saveChosen tells whether a file name is queued for the
        // dialog that follows a Yes. With none queued, that dialog counts as left without a
        // choice.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveChosen");
        QTest::addColumn<bool>("copyStays");
        QTest::newRow("No") << int(ui::Button::No) << false << false;
        QTest::newRow("Yes, saved") << int(ui::Button::Yes) << true << false;
        // The user wanted the text kept and it was not written anywhere.
        QTest::newRow("Yes, dialog left") << int(ui::Button::Yes) << false << true;
    }
    void closeAnswersDecideTheCopy() {
        QFETCH(int, answer);
        QFETCH(bool, saveChosen);
        QFETCH(bool, copyStays);
        // Long intervals: the copy written at the close is the one the close wrote.
        f->form->journal().setIntervals(60000, 60000);
        type("unsaved");
        f->dialogs.answers.push_back(ui::Button(answer));
        if (saveChosen)
            f->dialogs.fileAnswers.push_back(docs.at(QStringLiteral("closing.txt")));
        // Taken before the close, so the check names the file this session used whatever the close
        // does to the journal.
        const QString path = own();
        f->form->close();
        // Lets the journal's writer finish, so the check sees the folder after the close's write
        // or removal and not in the middle of it.
        f->form->journal().waitForWriter();
        QCOMPARE(QFile::exists(path), copyStays);
        if (copyStays)
            QCOMPARE(copyText(path), QStringLiteral("unsaved"));
    }

    // With such long intervals no timed write falls within the test, so the copy can only come
    // from Exit_Click(). It is compared without a wait: it must be complete when the call returns.
    void exitKeepsTheLatestText() {
        f->form->journal().setIntervals(60000, 60000);
        type("typed just now");
        f->form->Exit_Click();
        QCOMPARE(copyText(own()), QStringLiteral("typed just now"));
    }

    void recoverPutsTheTextInUnsaved() {
        const QString original = docFile(QStringLiteral("orig.txt"), "on disk\r\n");
        // The literal is split because a hex escape runs on through all the hex digits after it:
        // "\x034" would be the single character 0x34, a plain "4", and not byte 3 followed by "4".
        const QString left = leaveCopy("\x03"
                                       "4lost\xe9 work",
                                       original);
        f->dialogs.answers.push_back(ui::Button::Recover);
        f->form->offerRecovery();
        QCOMPARE(f->dialogs.messages.size(), std::size_t(1));
        const ui::Message& asked = f->dialogs.messages.front();
        // Both values go into one arg() call, which fills the places in a single pass, so a "%2"
        // inside the path would stay as it is.
        QCOMPARE(asked.text,
                 QStringLiteral("Recover the unsaved text of “%1” from %2?")
                     .arg(original, QLocale().toString(QDateTime(QDate(2026, 12, 21), QTime(23, 5)),
                                                       QLocale::ShortFormat)));
        QCOMPARE(asked.buttons, (std::vector<ui::Button>{ui::Button::Recover, ui::Button::Discard,
                                                         ui::Button::Later}));
        // Pressing Enter must choose the answer that loses nothing.
        QCOMPARE(asked.defaultButton, ui::Button::Recover);

        QCOMPARE(QByteArray::fromStdString(f->buffer().text()), QByteArray("\x03"
                                                                           "4lost\xe9 work"));
        // The recovered text is in no file of the user's yet, so it has to count as unsaved, or
        // the window could close without asking.
        QVERIFY(f->buffer().isModified());
        QCOMPARE(f->form->windowTitle(), QStringLiteral("Vextil-Edit: ") + original +
                                             QStringLiteral(" (recovered, not saved)"));
        // Recovery fills only the buffer; the original keeps its bytes until the user saves over
        // it.
        QCOMPARE(fileBytes(original), QByteArray("on disk\r\n"));
        // The dead program's copy is gone, this one's holds the text.
        QVERIFY(!QFile::exists(left));
        // Read without a wait, like the check above: when offerRecovery() returns, the text must
        // already be held by this session's own copy, so a crash just after it loses nothing.
        QCOMPARE(copyText(own()), QStringLiteral("\x03"
                                                 "4lost\xe9 work"));
        // The close asks as for any unsaved text; a save proposes the original file and the
        // caption then names the file saved.
        const QString saved = docs.at(QStringLiteral("rescued.txt"));
        f->dialogs.fileAnswers.push_back(saved);
        f->form->Cmd3_Click();
        QCOMPARE(f->dialogs.fileRequests.back().initialPath, original);
        QCOMPARE(f->form->windowTitle(), QStringLiteral("Vextil-Edit: ") + saved);
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(own()), 5000);
    }

    // A document may be as large as a file at the limit opens, final CR LF and all: its copy
    // is recovered whole. A copy larger than any document could be is not this program's.
    void largestDocumentIsRecovered_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("recovered");
        QTest::newRow("the largest document")
            << qint64(document::capacity::kLargestDocument) << true;
        QTest::newRow("one byte more") << qint64(document::capacity::kLargestDocument + 1) << false;
    }
    // Builds a text of exactly the given size from 80-byte lines, 78 bytes of 0xdb and a CR LF,
    // then fills the rest with "a". A size of 165 would give two lines, 160 bytes, and five
    // letters.
    void largestDocumentIsRecovered() {
        QFETCH(qint64, size);
        QFETCH(bool, recovered);
        std::string text;
        // The loop stops before the text can pass the size, so the unsigned subtraction after it
        // cannot wrap round.
        while (text.size() + 80 <= static_cast<std::size_t>(size))
            text += std::string(78, '\xdb') + "\r\n";
        text.append(static_cast<std::size_t>(size) - text.size(), 'a');
        const QString left = leaveCopy(text);
        f->dialogs.answers.push_back(ui::Button::Recover);
        f->form->offerRecovery();
        QCOMPARE(f->buffer().size(), recovered ? size : 0);
        // The file leaves its name in both rows: a recovered copy is removed, and one that is too
        // large is treated as damaged.
        QCOMPARE(QFile::exists(left), false);
        if (!recovered)
            QVERIFY(f->dialogs.messages.front().text.contains(QStringLiteral("damaged")));
    }

    void discardAndLater_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("stays");
        QTest::newRow("Discard") << int(ui::Button::Discard) << false;
        QTest::newRow("Later") << int(ui::Button::Later) << true;
        // Closing the question some other way is Later.
        QTest::newRow("closed") << int(ui::Button::Cancel) << true;
    }
    void discardAndLater() {
        QFETCH(int, answer);
        QFETCH(bool, stays);
        // The session has text of its own, which neither answer may touch.
        f->buffer().setText("mine");
        const QString left = leaveCopy("theirs");
        f->dialogs.answers.push_back(ui::Button(answer));
        f->form->offerRecovery();
        QCOMPARE(f->dialogs.messages.size(), std::size_t(1));
        QCOMPARE(QFile::exists(left), stays);
        QCOMPARE(QByteArray::fromStdString(f->buffer().text()), QByteArray("mine"));
        QCOMPARE(f->form->windowTitle(), QStringLiteral("Vextil-Edit"));
    }

    // A state folder that cannot take the copy: the first change says once that the unsaved
    // text is not protected and why; the editor keeps trying, and once the folder is mended the
    // copy is written without another word.
    void unprotectedTextIsToldOnce_data() {
        QTest::addColumn<QString>("fault");
        // A %1 in a reason stands for the state folder, whose path is known only once the fixture
        // has made it; the comparison fills it in.
        QTest::addColumn<QString>("reason");
        QTest::newRow("dangling link") << "dangling link"
                                       << "(it is a link to %1/nowhere, which does not exist)";
        QTest::newRow("a file") << "file"
                                << "(it is a file, not a folder)";
        QTest::newRow("read-only") << "read-only"
                                   << "(it may not be written)";
        QTest::newRow("under a read-only parent")
            << "read-only parent"
            << "(it cannot be made in %1: it may not be written)";
        QTest::newRow("full") << "full"
                              << "(the disk that holds it is full)";
    }
    void unprotectedTextIsToldOnce() {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        // Ends the editor that init() started before one is built over a broken folder.
        f.reset();
        // Declared outside the lambda so that the mount lasts after the fixture is built and can
        // be taken away later to mend the folder.
        std::unique_ptr<testing::TmpfsMount> mount;
        QString parent;
        // The fixture calls this with its state folder, and parent keeps the path for the expected
        // message and for the mending.
        auto breakIt = [&](const QString& state) {
            parent = state;
            const QString folder = state + QStringLiteral("/vextil32");
            // Under a read-only parent the vextil32 folder must be missing, so that making it is
            // what fails. The other faults start from a real folder, to be replaced or mounted
            // over.
            QDir().mkpath(fault == QLatin1String("read-only parent") ? state : folder);
            if (fault == QLatin1String("dangling link")) {
                QDir(folder).removeRecursively();
                // The target, "nowhere", does not exist, so the name is taken but leads to no
                // folder.
                QFile::link(state + QStringLiteral("/nowhere"), folder);
            } else if (fault == QLatin1String("file")) {
                QDir(folder).removeRecursively();
                putFile(folder, "not a folder");
            } else if (fault == QLatin1String("read-only")) {
                // A read-only mount stops root as well, which permission bits would not.
                mount = std::make_unique<testing::TmpfsMount>(folder, "size=16k", MS_RDONLY);
            } else if (fault == QLatin1String("read-only parent")) {
                mount = std::make_unique<testing::TmpfsMount>(state, "size=16k", MS_RDONLY);
            } else {
                // Writable but tiny: filling its 16 KB leaves lack of space as the only fault.
                mount = std::make_unique<testing::TmpfsMount>(folder, "size=16k");
                if (mount->mounted())
                    mount->fill();
            }
        };
        // This journal has not been given init()'s short intervals; the waits below allow 10 and
        // 20 seconds.
        f = std::make_unique<EditorFixture>(true, true, breakIt);
        // mount stays null for the link and the file, which need no mount; those rows run even
        // where mounting is not allowed.
        if (mount && !mount->mounted())
            QSKIP(qPrintable(mount->why()));
        type("unsaved");
        QTRY_COMPARE_WITH_TIMEOUT(f->dialogs.messages.size(), std::size_t(1), 10000);
        const ui::Message& told = f->dialogs.messages.front();
        QCOMPARE(told.icon, ui::Icon::Exclamation);
        QCOMPARE(told.text, QStringLiteral("Unsaved text is not being protected: no recovery copy "
                                           "can be kept in %1/vextil32 %2. The editor keeps "
                                           "trying; save your work to keep it.")
                                .arg(parent, reason.arg(parent)));
        // Changes the text while the fault lasts, so the copy written later must hold this too,
        // and no second message may come of it.
        type(" and more");
        // Mended: the next try writes the copy, and nothing more is said.
        mount.reset();
        const QString folder = parent + QStringLiteral("/vextil32");
        // The link or the file is taken away here, and the editor has to make the folder itself at
        // its next try. Under the former read-only parent there is nothing to remove, and remove()
        // merely returns false.
        if (!QFileInfo(folder).isDir()) {
            QFile::remove(folder);
            QDir().mkpath(parent + QStringLiteral("/nowhere"));
        }
        QTRY_COMPARE_WITH_TIMEOUT(copyText(own()), QStringLiteral("unsaved and more"), 20000);
        QCOMPARE(f->dialogs.messages.size(), std::size_t(1));
    }

    void damagedCopyIsSetAsideWithAMessage() {
        QDir().mkpath(folder());
        const QString bad = folder() + QStringLiteral("/recovery-2-2.vxr");
        QVERIFY(putFile(bad, QByteArray("VEXTIL32 RECOVERY 1\ntaken 1\n\xff\xfe", 25)));
        f->form->offerRecovery();
        QCOMPARE(f->dialogs.messages.size(), std::size_t(1));
        const ui::Message& told = f->dialogs.messages.front();
        QCOMPARE(told.icon, ui::Icon::Exclamation);
        QCOMPARE(told.buttons, std::vector<ui::Button>{ui::Button::Ok});
        // Only the start is compared, because the end of the new name is not fixed. arg() puts the
        // path in both %1 places.
        QVERIFY2(told.text.startsWith(
                     QStringLiteral("The recovery file %1 is damaged or cannot be read; it was "
                                    "set aside as %1.damaged-")
                         .arg(bad)),
                 qPrintable(told.text));
        QVERIFY(!QFile::exists(bad));
        // Set aside means renamed within the same folder, so the bytes are still there to be
        // looked at.
        QCOMPARE(QDir(folder()).entryList({"*.damaged-*"}).size(), 1);
        // The editor goes on as ever.
        type("fine");
        QCOMPARE(QByteArray::fromStdString(f->buffer().text()), QByteArray("fine"));
    }

    void recentListsTheLastEightOpenedOrSaved() {
        QStringList opened;
        // Each file holds its own number, so the buffer later shows which one was opened: doc1.txt
        // is opened[0] and holds "1".
        for (int i = 1; i <= 9; ++i) {
            opened << docFile(QStringLiteral("doc%1.txt").arg(i), QByteArray::number(i));
            QVERIFY(f->form->LoadDocument(opened.back()));
        }
        const QString saved = docs.at(QStringLiteral("saved-recent.txt"));
        // The save adds a tenth path. The list holds eight, so doc1 and doc2 drop off, leaving the
        // saved file and then doc9 down to doc3.
        QVERIFY(f->form->SaveDocument(saved));
        auto* recent = f->form->findChild<QMenu*>(QStringLiteral("recent"));
        QVERIFY(recent);
        // The File menu reads the list afresh each time it opens.
        emit f->form->findChild<QMenu*>(QStringLiteral("file"))->aboutToShow();
        QStringList shown;
        // Numbered as access keys.
        for (QAction* a : recent->actions())
            shown << ui::withoutAccessKey(a->text());
        QCOMPARE(recent->actions().at(1)->text(), QStringLiteral("&2 ") + opened[8]);
        QCOMPARE(shown, (QStringList{saved, opened[8], opened[7], opened[6], opened[5], opened[4],
                                     opened[3], opened[2]}));
        // Kept in a file of its own beside the settings, which keep their one line.
        const QString store = recent::recentFilesPath(f->ctx->settingsPath);
        QCOMPARE(QFileInfo(store).absolutePath(), QFileInfo(f->ctx->settingsPath).absolutePath());
        // A second RecentFiles reading the same file shows that the list has reached the disk.
        QCOMPARE(recent::RecentFiles(store).paths().size(), 8);
        QCOMPARE(fileBytes(f->ctx->settingsPath),
                 QByteArray("255,\"<mynickname>\",\"<aznickname>\",\"#Vextilers\",0,0\r\n"));

        // An entry opens its file as Open does.
        recent->actions().at(3)->trigger();
        // Index 3 is the fourth entry, after saved-recent, doc9 and doc8: that is doc7.txt,
        // opened[6], which holds "7".
        QCOMPARE(QByteArray::fromStdString(f->buffer().text()), QByteArray("7"));
        QCOMPARE(f->form->windowTitle(), QStringLiteral("Vextil-Edit: ") + opened[6]);
        // Opening an entry moves it to the front, and the menu shows this without another
        // aboutToShow.
        QCOMPARE(ui::withoutAccessKey(recent->actions().at(0)->text()), opened[6]);

        // One whose file is gone gives the load's message and leaves the list.
        QFile::remove(opened[8]);
        emit f->form->findChild<QMenu*>(QStringLiteral("file"))->aboutToShow();
        // Counted after the menu has been read again: a file that is gone stays listed until
        // someone chooses it.
        const int before = int(recent->actions().size());
        // With doc7 now in front and the saved file second, index 2 is doc9.txt, the file just
        // removed.
        recent->actions().at(2)->trigger();
        QCOMPARE(f->dialogs.messages.back().text,
                 QStringLiteral("Vextil-Edit has about a 32KB file size limit!"));
        // A load that fails leaves the text that was there.
        QCOMPARE(QByteArray::fromStdString(f->buffer().text()), QByteArray("7"));
        QCOMPARE(recent->actions().size(), before - 1);
        for (QAction* a : recent->actions())
            QVERIFY(ui::withoutAccessKey(a->text()) != opened[8]);
    }

    void anAmpersandInAPathShowsAsItself() {
        const QString odd = docFile(QStringLiteral("rock & roll.txt"), "r");
        QVERIFY(f->form->LoadDocument(odd));
        auto* recent = f->form->findChild<QMenu*>(QStringLiteral("recent"));
        // In a menu text a single & marks the next letter as the access key, so one that belongs
        // to the path is doubled: "rock && roll.txt".
        QCOMPARE(recent->actions().at(0)->text(), "&1 " + QString(odd).replace("&", "&&"));
        recent->actions().at(0)->trigger();
        // The action has to open the real path, not the doubled text it shows.
        QCOMPARE(f->form->windowTitle(), QStringLiteral("Vextil-Edit: ") + odd);
    }
};

// The .moc include after this brings in the meta-object code, which a Q_OBJECT class declared in a
// .cpp file needs.
QTEST_MAIN(TestEditorRecovery)
#include "tst_editor_recovery.moc"
