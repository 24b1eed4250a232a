#include "app/editor_window.h"
#include "files/document_file.h"
#include "support/byte_values.h"
#include "support/document_texts.h"
#include "support/editor_fixture.h"
#include "support/env_value.h"
#include "support/file_bytes.h"
#include "support/other_user.h"
#include "support/temp_folder.h"
#include "support/tmpfs_mount.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>

#include <unistd.h>

using namespace vextil;
using vextil::testing::clickButton;
using vextil::testing::EditorFixture;
using vextil::testing::fileBytes;
using vextil::testing::messageTexts;
using vextil::testing::writeBytes;

namespace {

const QString kOpenFailed = testing::openFailedText();
const QString kSaveFailed = testing::saveFailedText();

// Opening with the OPEN button must fail with the size-limit message and leave the editor as
// it was.
void checkOpenRefused(const QString& path) {
    EditorFixture f;
    f.buffer().setText("kept\r\nart");
    f.buffer().setSelStart(3);
    f.form->setWindowTitle(QStringLiteral("Vextil-Edit: earlier.txt"));
    f.dialogs.fileAnswers.push_back(path);
    clickButton(f, "Cmd2");
    QCOMPARE(messageTexts(f), QStringList{kOpenFailed});
    QCOMPARE(f.dialogs.messages[0].icon, ui::Icon::Exclamation);
    QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("Vextil32"));
    QCOMPARE(f.buffer().text(), std::string("kept\r\nart"));
    QCOMPARE(f.buffer().selStart(), std::int64_t(3));
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Vextil-Edit: earlier.txt"));
}

// Saving with the SAVE button (Yes to overwriting) must fail with its message, give the focus
// to the editor and leave the text as it was.
void checkSaveRefused(const QString& path, const std::string& text) {
    EditorFixture f;
    f.buffer().setText(text);
    f.dialogs.fileAnswers.push_back(path);
    f.dialogs.answers.push_back(ui::Button::Yes);
    clickButton(f, "Cmd3");
    QVERIFY(!f.dialogs.messages.empty());
    QCOMPARE(f.dialogs.messages.back().text, kSaveFailed);
    QCOMPARE(f.dialogs.messages.back().icon, ui::Icon::Exclamation);
    QCOMPARE(QApplication::focusWidget(), f.child("rtb1"));
    QVERIFY(f.buffer().text() == text);
}

} // namespace

class TestDocumentFaults : public QObject, testing::TempFolder {
    Q_OBJECT

private Q_SLOTS:

    void openRefused_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("missing file") << QStringLiteral("missing");
        QTest::newRow("a folder") << QStringLiteral("folder");
        QTest::newRow("larger than the editor takes") << QStringLiteral("large");
    }
    void openRefused() {
        QFETCH(QString, what);
        const QString path = at(what);
        if (what == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkpath(what));
        } else if (what == QLatin1String("large")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(files::kEditorCapacity + 1));
        }
        checkOpenRefused(path);
    }

    void everyByteValueSurvives() {
        const QString path = at(QStringLiteral("bytes.txt"));
        const QByteArray all = QByteArray::fromStdString(testing::allBytes());
        writeBytes(path, all);
        EditorFixture f;
        f.dialogs.fileAnswers = {path};
        clickButton(f, "Cmd2");
        QCOMPARE(QByteArray::fromStdString(f.buffer().text()), all);
        QCOMPARE(f.buffer().size(), std::int64_t(256));
        clickButton(f, "Cmd3");
        QCOMPARE(messageTexts(f), QStringList{});
        // The bytes hold an LF and no CR LF pair: an LF document, which saving ends with LF.
        QCOMPARE(f.buffer().format().lineBreak, text::LineBreak::Lf);
        QCOMPARE(fileBytes(path), all + "\n");
    }

    // A full disk must not cost the file being replaced. A small text sits in a write buffer
    // until the very end, a large one fails on the way.
    void fullDiskKeepsTheEarlierFile_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("small text") << 2;
        QTest::newRow("text larger than the disk") << 64 * 1024;
    }
    void fullDiskKeepsTheEarlierFile() {
        QFETCH(int, size);
        const QString disk = at(QStringLiteral("disk-%1").arg(size));
        QVERIFY(QDir().mkpath(disk));
        testing::TmpfsMount mount(disk, "size=16k");
        if (!mount.mounted())
            QSKIP(qPrintable(mount.why()));

        const QString target = disk + QStringLiteral("/art.txt");
        const QByteArray earlier("earlier art\r\n");
        writeBytes(target, earlier);
        QVERIFY(mount.fill());

        checkSaveRefused(target, std::string(static_cast<std::size_t>(size), 'n'));
        QCOMPARE(fileBytes(target), earlier);
        // No half-written file is left beside it.
        QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("art.txt"), QStringLiteral("filler")}));
    }

    // A file with a second name is saved in place, after a copy of its earlier text in the
    // state folder; when that copy cannot be made, the save fails and says what to free or mend
    // there, and the file stays as it was.
    void inPlaceSaveSaysWhatToFree_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("advice");
        QTest::newRow("state folder full") << "full"
                                           << "and there is no room for that copy: free %2 on "
                                              "the disk that holds %1, then save again.";
        QTest::newRow("a file where the state folder goes")
            << "file"
            << "and that copy could not be made there (";
    }
    void inPlaceSaveSaysWhatToFree() {
        QFETCH(QString, state);
        QFETCH(QString, advice);
        const QString base = at(QStringLiteral("state-") + state);
        QVERIFY(QDir().mkpath(base));
        std::unique_ptr<testing::TmpfsMount> mount;
        if (state == QLatin1String("full")) {
            mount = std::make_unique<testing::TmpfsMount>(base, "size=16k");
            if (!mount->mounted())
                QSKIP(qPrintable(mount->why()));
            QVERIFY(mount->fill());
        } else {
            writeBytes(base + QStringLiteral("/vextil32"), "not a folder");
        }
        const QString target = at(QStringLiteral("linked-%1.txt").arg(state));
        const QByteArray earlier = QByteArray("earlier art\r\n").repeated(3000);
        writeBytes(target, earlier);
        QCOMPARE(::link(QFile::encodeName(target).constData(),
                        QFile::encodeName(target + QStringLiteral(".second")).constData()),
                 0);
        const QString folder = base + QStringLiteral("/vextil32");
        EditorFixture f;
        f.buffer().setText("new art");
        f.dialogs.fileAnswers.push_back(target);
        f.dialogs.answers.push_back(ui::Button::Yes);
        const QStringList told = testing::withEnv("XDG_STATE_HOME", QFile::encodeName(base), [&] {
            clickButton(f, "Cmd3");
            return messageTexts(f);
        });
        QCOMPARE(told.size(), 3); // after the overwrite question
        QCOMPARE(told.at(1), kSaveFailed);
        QVERIFY2(told.at(2).startsWith(QStringLiteral("This file is saved in place, which first "
                                                      "keeps a copy of its earlier text in %1, ")
                                           .arg(folder)),
                 qPrintable(told.at(2)));
        QVERIFY2(
            told.at(2).contains(advice.arg(folder, QLocale().formattedDataSize(earlier.size()))),
            qPrintable(told.at(2)));
        QCOMPARE(fileBytes(target), earlier);
    }

    // File modes mean nothing to root, so as root these cases run again in a child process under
    // another account.
    void permissions_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("unreadable file") << QStringLiteral("unreadable");
        QTest::newRow("read-only target") << QStringLiteral("read-only");
        QTest::newRow("read-only folder") << QStringLiteral("folder");
    }
    void permissions() {
        QFETCH(QString, what);
        if (::geteuid() == 0) {
            testing::rerunAsOtherUser("TestDocumentFaults");
            return;
        }
        const QString path = at(what + QStringLiteral(".txt"));
        if (what == QLatin1String("unreadable")) {
            writeBytes(path, "secret\r\n");
            QVERIFY(QFile::setPermissions(path, {}));
            checkOpenRefused(path);
        } else if (what == QLatin1String("read-only")) {
            writeBytes(path, "protected\r\n");
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
            checkSaveRefused(path, "new");
            QCOMPARE(fileBytes(path), QByteArray("protected\r\n"));
        } else {
            const QString folder = at(QStringLiteral("locked"));
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            const QString inside = folder + QStringLiteral("/new.txt");
            checkSaveRefused(inside, "new");
            QVERIFY(!QFile::exists(inside));
            QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        }
    }
};

QTEST_MAIN(TestDocumentFaults)
#include "tst_document_faults.moc"
