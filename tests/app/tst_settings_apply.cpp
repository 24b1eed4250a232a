/*
 * Tests how the stored settings line becomes the editor's state at start-up and how the close
 * writes it back. A test puts something at settingsPath, runs Form_Load(), which reads it, and
 * then compares the file, the context's settings and the windows, so the file has to be in place
 * before that call. Files that are damaged, huge or unreadable must lead to the defaults without a
 * message. For a run as another user the program starts itself again with --probe, which main()
 * sends to probe() instead of to the tests.
 */
#include "app/settings_apply.h"
#include "files/settings_file.h"
#include "support/editor_fixture.h"
#include "support/file_bytes.h"
#include "support/other_user.h"
#include "ui/colours.h"
#include "viewer/viewer_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QProcess>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

using namespace vextil;
using vextil::testing::EditorFixture;
using vextil::testing::fileBytes;
using vextil::testing::putFile;

namespace {

// The fields are the editor's colour, the two nicks, the channel, the top-most flag and the grid
// flag. The colour 255 is pure red, since red is the lowest byte.
const QByteArray kDefaultLine = "255,\"<mynickname>\",\"<aznickname>\",\"#Vextilers\",0,0\r\n";
// 12582912 is 192 * 65536, a blue of 192. The spaces inside the quotes belong to the values and
// must come through untrimmed.
const QByteArray kUsedLine = "12582912,\"    Bob     \",\"  Alice     \",\" #Vextilers \",1,1\r\n";

// The settings file in place before the editor starts.
struct StartWith {
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("vextil.ini")); }
};

// Run in a separate process as another user: a whole start-up and exit over the given settings
// file, then what the run ended with, on one line.
int probe(int argc, char** argv, const char* path) {
    QApplication app(argc, argv);
    testing::ScriptedDialogs dialogs;
    // No user is there to answer in the other process, so the reply is queued before the window
    // can ask.
    dialogs.answers = {ui::Button::No}; // the save question at close
    app::AppContext ctx(QString::fromLocal8Bit(path));
    app::EditorWindow form(ctx);
    form.Form_Load(10);
    form.show();
    const bool closed = form.close();
    // The caller compares this text exactly. No line break is added, because formatSettings() ends
    // the line itself.
    std::printf("closed=%d messages=%zu colour=%d line=%s", closed ? 1 : 0, dialogs.messages.size(),
                ui::toColourValue(form.backColor()), files::formatSettings(ctx.settings).c_str());
    return 0;
}

} // namespace

class TestSettingsApply : public QObject {
    Q_OBJECT

    // Starts the editor over a settings file holding `bytes` (no file when null).
    std::unique_ptr<EditorFixture> startWith(const QByteArray& bytes) {
        auto f = std::make_unique<EditorFixture>(false, false);
        // Null and empty differ here: QByteArray() leaves the file out, while QByteArray("")
        // writes a file of no bytes, which the "empty" row relies on.
        if (!bytes.isNull())
            putFile(f->ctx->settingsPath, bytes);
        // Loading comes after the file is written and before the window is shown, as at a real
        // start.
        f->form->Form_Load(10);
        f->form->show();
        return f;
    }

private Q_SLOTS:
    void firstStartWritesTheDefaults() {
        EditorFixture f;
        QCOMPARE(fileBytes(f.ctx->settingsPath), kDefaultLine);
        QCOMPARE(f.form->backColor(), QColor(255, 0, 0));
        QVERIFY(!f.child<QCheckBox>("Check1")->isChecked());
        QVERIFY(!f.form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // With the grid flag at 0 the start-up has no reason to make the viewer.
        QVERIFY(!f.ctx->existingViewer());
        QVERIFY(f.dialogs.messages.empty());
    }

    void storedValuesReachTheWindows() {
        auto f = startWith(kUsedLine);
        QCOMPARE(f->form->backColor(), QColor(0, 0, 192));
        QVERIFY(f->child<QCheckBox>("Check1")->isChecked());
        QVERIFY(f->form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        viewer::ViewerWindow* viewer = f->ctx->existingViewer();
        // A grid flag of 1 makes the viewer during start-up so that its box can be ticked, but the
        // window stays hidden until it is asked for.
        QVERIFY(viewer);
        QVERIFY(!viewer->isVisible());
        auto* grid = viewer->findChild<QCheckBox*>(QStringLiteral("Check1"));
        QVERIFY(grid);
        QVERIFY(grid->isChecked());
        QCOMPARE(f->ctx->settings.myNick, std::string("    Bob     "));
        QCOMPARE(f->ctx->settings.azNick, std::string("  Alice     "));
        QCOMPARE(f->ctx->settings.channel, std::string(" #Vextilers "));
        QCOMPARE(f->ctx->settings.topMost, 1.0f);
        QCOMPARE(f->ctx->settings.showGrid, 1.0f);
        // A good file is left alone at start-up.
        QCOMPARE(fileBytes(f->ctx->settingsPath), kUsedLine);
    }

    // Only a flag of exactly 1 ticks a box. 2 and 0.5 are not damage, so the colour from the same
    // line still applies, but in memory both flags end as 0.
    void flagsOtherThanOneLeaveTheBoxes() {
        auto f = startWith("3389224,\"a\",\"b\",\"c\",2,0.5\r\n");
        QCOMPARE(f->form->backColor(), QColor(40, 183, 51));
        QVERIFY(!f->child<QCheckBox>("Check1")->isChecked());
        QVERIFY(!f->ctx->existingViewer());
        QCOMPARE(f->ctx->settings.topMost, 0.0f);
        QCOMPARE(f->ctx->settings.showGrid, 0.0f);
    }

    void damagedFilesAreReplacedSilently_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("five fields") << QByteArray("12582912,\"a\",\"b\",\"c\",1\r\n");
        QTest::newRow("empty") << QByteArray("");
        // One more than 16777215, which is 255, 255, 255, the highest colour three bytes can hold.
        QTest::newRow("colour out of range") << QByteArray("16777216,\"a\",\"b\",\"c\",1,1\r\n");
        QTest::newRow("letters for a flag") << QByteArray("255,\"a\",\"b\",\"c\",one,1\r\n");
        // 73 is odd, so 256 steps in a row give 256 different values: the 3000 bytes hold every
        // byte value, NUL, quotes and line breaks among them. The first two are 11 and 84.
        QByteArray binary(3000, '\0');
        for (int i = 0; i < binary.size(); ++i)
            binary[i] = static_cast<char>((i * 73 + 11) % 256);
        QTest::newRow("binary") << binary;
    }
    void damagedFilesAreReplacedSilently() {
        QFETCH(QByteArray, bytes);
        auto f = startWith(bytes);
        QCOMPARE(fileBytes(f->ctx->settingsPath), kDefaultLine);
        // The whole record is compared, so no field read before the damage was found may stay
        // behind.
        QCOMPARE(f->ctx->settings, files::SettingsRecord{});
        QCOMPARE(f->form->backColor(), QColor(255, 0, 0));
        QVERIFY(!f->child<QCheckBox>("Check1")->isChecked());
        QVERIFY(!f->ctx->existingViewer());
        QVERIFY(f->dialogs.messages.empty());
    }

    // The defaults take the editor's colour as it is when they are written.
    void defaultsTakeTheEditorsColourOfTheMoment() {
        EditorFixture f(false, false);
        // One field short, so the load rejects the line and writes the defaults, which here take
        // the gray set below: 192 + 256 * 192 + 65536 * 192 = 12632256.
        putFile(f.ctx->settingsPath, "255,\"a\",\"b\",\"c\",1\r\n");
        f.form->setBackColor(QColor(192, 192, 192));
        f.form->Form_Load(10);
        QCOMPARE(fileBytes(f.ctx->settingsPath),
                 QByteArray("12632256,\"<mynickname>\",\"<aznickname>\",\"#Vextilers\",0,0\r\n"));
    }

    void hugeFileStartsWithTheDefaults() {
        EditorFixture f(false, false);
        {
            // The inner block closes the file, so everything is written before Form_Load() reads
            // it.
            QFile big(f.ctx->settingsPath);
            QVERIFY(big.open(QIODevice::WriteOnly));
            big.write("255,\"");
            // The added length reads as zero bytes and takes up next to no disk space. A reader
            // looking for the end of the first line would have to go through all 300 MB.
            QVERIFY(big.resize(300LL * 1024 * 1024)); // sparse: no line break anywhere
        }
        f.form->Form_Load(10);
        QCOMPARE(fileBytes(f.ctx->settingsPath), kDefaultLine);
        QVERIFY(f.dialogs.messages.empty());
    }

    // Neither readable nor writable: start-up goes on with the defaults in memory, the folder
    // stays, and the exit still stores nothing and ends.
    void folderInPlaceOfTheFile() {
        EditorFixture f(false, false);
        // The folder has something in it, so it can be neither removed as an empty one nor
        // replaced by renaming a file over it.
        QVERIFY(QDir().mkpath(f.ctx->settingsPath + "/inside"));
        f.form->Form_Load(10);
        f.form->show();
        QCOMPARE(f.ctx->settings, files::SettingsRecord{});
        QVERIFY(QFileInfo(f.ctx->settingsPath).isDir());
        f.dialogs.answers = {ui::Button::No};
        QVERIFY(f.form->close());
        QVERIFY(QFileInfo(f.ctx->settingsPath + "/inside").isDir());
        QCOMPARE(f.dialogs.messages.size(), std::size_t(1)); // the save question only
    }

    // A link to a pipe in place of the file: the start-up and the exit go on without a word
    // and without waiting for a reader, and the pipe stays a pipe.
    void linkToAPipeInPlaceOfTheFile() {
        EditorFixture f(false, false);
        const QString pipe = f.configDir.filePath(QStringLiteral("pipe"));
        // An ordinary open of a pipe waits until the other end is opened. Nobody opens it here, so
        // such an open would hang the test.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(QFile::link(pipe, f.ctx->settingsPath));
        f.form->Form_Load(10);
        f.form->show();
        QCOMPARE(f.ctx->settings, files::SettingsRecord{});
        f.dialogs.answers = {ui::Button::No};
        QVERIFY(f.form->close());
        QCOMPARE(f.dialogs.messages.size(), std::size_t(1)); // the save question only
        // Storing the settings must not put a new file where the link was.
        QVERIFY(QFileInfo(f.ctx->settingsPath).isSymLink());
        struct stat st {};
        // lstat() looks at the name itself without following a link, so this shows what now stands
        // at the pipe's own path.
        QCOMPARE(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }

    void closeStoresTheEditorsState() {
        EditorFixture f;
        // Aimed 5 pixels in at half height, where the tick box is, and not at the middle of the
        // widget, which is QTest's default.
        QTest::mouseClick(f.child<QCheckBox>("Check1"), Qt::LeftButton, {},
                          QPoint(5, f.child<QCheckBox>("Check1")->height() / 2));
        QVERIFY(f.child<QCheckBox>("Check1")->isChecked());
        f.form->blu_Click();
        // Set only in the shared settings, so the stored line shows that the close takes the nicks
        // from there.
        f.ctx->settings.myNick = "    Bob     ";
        f.dialogs.answers = {ui::Button::No};
        QVERIFY(f.form->close());
        QCOMPARE(fileBytes(f.ctx->settingsPath),
                 QByteArray("12582912,\"    Bob     \",\"<aznickname>\",\"#Vextilers\",1,0\r\n"));
    }

    void cancelledCloseLeavesTheFile() {
        EditorFixture f;
        // The window is blue by now, yet a close that is called off must leave the stored line
        // with its old colour.
        f.form->blu_Click();
        f.dialogs.answers = {ui::Button::Cancel};
        QVERIFY(!f.form->close());
        QCOMPARE(fileBytes(f.ctx->settingsPath), kDefaultLine);
    }

    void quoteInANickIsLostAtTheNextStart() {
        QByteArray written;
        {
            // The first editor ends with this block; only the bytes it wrote are carried over to
            // the second start.
            EditorFixture f;
            f.ctx->settings.myNick = "Bo\"b";
            app::StoreSettings(*f.ctx);
            written = fileBytes(f.ctx->settingsPath);
            QCOMPARE(written, QByteArray("255,\"Bo\"b\",\"<aznickname>\",\"#Vextilers\",0,0\r\n"));
        }
        auto again = startWith(written);
        // The quote is written without any escape, so on reading it ends the field after "Bo", and
        // the rest up to the comma is dropped. The next field is still read correctly.
        QCOMPARE(again->ctx->settings.myNick, std::string("Bo"));
        QCOMPARE(again->ctx->settings.azNick, std::string("<aznickname>"));
    }

    // The file belongs to root and only root may read or write it, in a folder only root may
    // write: as any other user a whole run must still start, close and end without a word.
    void unreadableAndUnwritableAsAnotherUser_data() {
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("file of another user") << true;
        QTest::newRow("no file, folder of another user") << false;
    }
    void unreadableAndUnwritableAsAnotherUser() {
        QFETCH(bool, fileExists);
        // Only root can start a process as a different user.
        if (::geteuid() != 0)
            QSKIP("acting as another user needs root");
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            QSKIP("setpriv is not installed");
        QTemporaryDir dir;
        // QTemporaryDir lets in its owner alone. Others get read and enter rights but no write, so
        // the other user can reach the file's name but create nothing beside it.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner | QFile::ReadOther |
                                                      QFile::ExeOther));
        const QString path = dir.filePath(QStringLiteral("vextil.ini"));
        if (fileExists) {
            QVERIFY(putFile(path, kUsedLine));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        }

        QProcess run;
        // Starts this same program with --probe and the path; main() sends that to probe().
        testing::startAsOtherUser(run, QCoreApplication::applicationFilePath(),
                                  {QStringLiteral("--probe"), path}, dir.path());
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 0);
        // The file holds the colour 12582912, so colour=255 shows that it was not read and the
        // defaults were used. The single message is the save question.
        QCOMPARE(QString::fromLocal8Bit(run.readAllStandardOutput()),
                 "closed=1 messages=1 colour=255 line=" + QString::fromLatin1(kDefaultLine));
        // Nothing may have been stored: an existing file keeps its line, and a missing one stays
        // missing.
        if (fileExists)
            QCOMPARE(fileBytes(path), kUsedLine);
        else
            QVERIFY(!QFileInfo::exists(path));
    }
};

// Written out instead of QTEST_MAIN because the probe has to branch off first: it makes its own
// QApplication, and a process may have only one at a time.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--probe") == 0)
        return probe(argc, argv, argv[2]);
    QApplication app(argc, argv);
    TestSettingsApply test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings_apply.moc"
