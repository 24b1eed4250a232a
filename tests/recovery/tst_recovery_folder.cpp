/*
 * Exercises the folder where running programs keep their recovery copies, and how a later session
 * claims those of programs that died. A real crash is needed for that, so the test starts its own
 * executable as a child that holds a session, waits for the path it prints, and kills it. A
 * claimed leftover stays held by its object, which can then read, release, remove or set aside the
 * copy. Tests that need no live owner plant files with fitting names directly.
 */
#include "recovery/recovery_folder.h"

#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <csignal>

using namespace vextil;
using vextil::testing::fileBytes;
using vextil::testing::putFile;

namespace {

constexpr std::int64_t kMax = 1 << 20;

// Leaves the source path empty, as for a document that was never saved. Both the child and the
// tests that plant leftovers use it.
bool writeCopy(const QString& path, const std::string& text) {
    recovery::RecoveryCopy c;
    c.text = text;
    c.taken = QDateTime::currentDateTime();
    const std::string bytes = recovery::encodeRecoveryCopy(c);
    return putFile(path, QByteArray::fromStdString(bytes));
}

// Run as a child: opens a session in the folder, writes its copy, says where, and waits to be
// killed, as a program that crashes mid-edit would be.
int holdSession(const QString& folder, const QString& text) {
    // The loop below does not return, so the session's destructor does not run and its copy is
    // still there after the kill.
    recovery::RecoverySession session(folder);
    if (!session.isOpen() || !writeCopy(session.ownCopyPath(), text.toStdString()))
        return 2;
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 3;
    // The line goes out after the copy is written, so the parent that reads it knows the file is
    // complete. The flush matters because the process does not exit by itself, and the parent
    // would wait for buffered output in vain.
    out.write(session.ownCopyPath().toUtf8() + '\n');
    out.flush();
    for (;;)
        QThread::sleep(1);
}

// Keeps the order in which the leftovers were claimed, which newestLeftoverComesFirst relies on.
QStringList leftoverPaths(const std::vector<recovery::Leftover>& found) {
    QStringList paths;
    for (const recovery::Leftover& l : found)
        paths << l.path();
    return paths;
}

} // namespace

class TestRecoveryFolder : public QObject {
    Q_OBJECT

    // A child that holds a session until killed; its copy's path.
    QString startHolder(QProcess& child, const QString& folder, const QString& text) {
        // Starts this same executable; main sees four arguments with --hold first and runs
        // holdSession instead of the tests.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--hold"), folder, text});
        if (!child.waitForStarted(10000))
            return {};
        // Output can arrive in pieces, so it waits until a whole line is there. An empty result
        // means that the child did not start or stayed silent for ten seconds.
        while (!child.canReadLine()) {
            if (!child.waitForReadyRead(10000))
                return {};
        }
        return QString::fromUtf8(child.readLine()).trimmed();
    }

    // SIGKILL cannot be caught, so the child cleans up nothing. Waiting for its end matters: until
    // the process is gone its session still counts as running, and a claim would find nothing.
    static void killHard(QProcess& child) {
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(10000);
    }

private Q_SLOTS:
    void folderFollowsXdgStateHome() {
        const QByteArray old = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", "/some/state");
        QCOMPARE(recovery::recoveryFolderPath(), QStringLiteral("/some/state/vextil32"));
        // An empty variable counts as unset and gives the default below the home folder. So
        // putting back an empty value at the end has the same effect as a variable that was not
        // set before.
        qputenv("XDG_STATE_HOME", "");
        QCOMPARE(recovery::recoveryFolderPath(),
                 QDir::homePath() + QStringLiteral("/.local/state/vextil32"));
        qputenv("XDG_STATE_HOME", old);
    }

    void sessionMakesItsFolderAndOwnName() {
        testing::TempFolder tmp;
        // The parents a and b are not made here; opening the session has to create the whole
        // chain.
        const QString folder = tmp.at(QStringLiteral("a/b/vextil32"));
        recovery::RecoverySession one(folder);
        recovery::RecoverySession two(folder);
        QVERIFY(one.isOpen());
        QVERIFY(two.isOpen());
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(one.ownCopyPath().startsWith(folder + QStringLiteral("/recovery-")));
        // Two sessions of one process, started within the same millisecond, still differ.
        QVERIFY(one.ownCopyPath() != two.ownCopyPath());
    }

    // At start, what copies killed on the way left in the state folder goes; a kept copy of
    // a file's earlier text and other files stay.
    void startRemovesKilledCopiesLeftovers() {
        testing::TempFolder tmp;
        const QString folder = tmp.at(QStringLiteral("state"));
        QVERIFY(QDir().mkpath(folder));
        // The vextil-tmp- part marks a file as removable. The second name in `stay` differs from
        // this one by that part alone and must survive.
        const QStringList gone = {QStringLiteral(".recovery-9-9.vxr.vextil-tmp-2hq0")};
        const QStringList stay = {QStringLiteral("backup-art.txt.2hq0"),
                                  QStringLiteral(".recovery-9-9.vxr.2hq0")};
        for (const QString& name : gone + stay)
            QVERIFY(putFile(folder + '/' + name, "left"));
        // The files are planted before this line because the clearing happens when a session
        // starts.
        recovery::RecoverySession session(folder);
        QVERIFY(session.isOpen());
        for (const QString& name : gone)
            QVERIFY2(!QFileInfo::exists(folder + '/' + name), qPrintable(name));
        for (const QString& name : stay)
            QVERIFY2(QFileInfo::exists(folder + '/' + name), qPrintable(name));
    }

    void unusableFolderGivesNoSession() {
        testing::TempFolder tmp;
        QVERIFY(putFile(tmp.at(QStringLiteral("file")), "x"));
        // A regular file stands where a folder is needed, so creating the path fails even for
        // root.
        recovery::RecoverySession s(tmp.at(QStringLiteral("file/vextil32")));
        QVERIFY(!s.isOpen());
        QVERIFY(s.claimLeftovers().empty());
    }

    void aRunningProgramsCopyIsLeftAloneUntilItDies() {
        testing::TempFolder tmp;
        const QString folder = tmp.at(QStringLiteral("state"));
        QProcess child;
        const QString theirs = startHolder(child, folder, QStringLiteral("their text"));
        QVERIFY2(!theirs.isEmpty(), child.readAllStandardError().constData());

        recovery::RecoverySession mine(folder);
        QVERIFY(mine.isOpen());
        // The child's copy is on disk by now, yet it is not offered while its owner lives.
        QVERIFY(mine.claimLeftovers().empty());
        QCOMPARE(fileBytes(theirs).endsWith("their text"), true);

        killHard(child);
        // The session opened before the child died finds the copy now, so a call to claimLeftovers
        // looks at the folder afresh.
        std::vector<recovery::Leftover> found = mine.claimLeftovers();
        QCOMPARE(leftoverPaths(found), QStringList{theirs});
        const auto copy = found.front().read(kMax);
        QVERIFY(copy);
        QCOMPARE(copy->text, std::string("their text"));

        // While this program holds it, a third one started meanwhile does not get it.
        recovery::RecoverySession third(folder);
        QVERIFY(third.claimLeftovers().empty());
    }

    void laterKeepsTheCopyForTheNextStart() {
        testing::TempFolder tmp;
        const QString folder = tmp.at(QStringLiteral("state"));
        QString theirs;
        {
            QProcess child;
            theirs = startHolder(child, folder, QStringLiteral("keep me"));
            QVERIFY(!theirs.isEmpty());
            killHard(child);
        }
        {
            recovery::RecoverySession first(folder);
            std::vector<recovery::Leftover> found = first.claimLeftovers();
            QCOMPARE(found.size(), std::size_t(1));
            // Releasing gives up the claim and leaves the file; remove, further down, deletes it.
            // The block ends the first session before the next one opens, as between two runs of
            // the program.
            found.front().release();
        }
        recovery::RecoverySession next(folder);
        std::vector<recovery::Leftover> again = next.claimLeftovers();
        QCOMPARE(leftoverPaths(again), QStringList{theirs});
        again.front().remove();
        QVERIFY(!QFile::exists(theirs));
        QVERIFY(next.claimLeftovers().empty());
        // The dead program's lock went with its copy; only this session's own lock remains.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
    }

    void newestLeftoverComesFirst() {
        testing::TempFolder tmp;
        const QString folder = tmp.at(QStringLiteral("state"));
        QDir().mkpath(folder);
        const QString older = folder + QStringLiteral("/recovery-1-1.vxr");
        const QString newer = folder + QStringLiteral("/recovery-2-2.vxr");
        QVERIFY(writeCopy(older, "old"));
        QVERIFY(writeCopy(newer, "new"));
        QFile f(older);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The two copies are written moments apart and their times could be equal. Moving one back
        // an hour makes the order certain, and it must come from the time, as the names would sort
        // the other way.
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                              QFileDevice::FileModificationTime));
        f.close();
        recovery::RecoverySession s(folder);
        QCOMPARE(leftoverPaths(s.claimLeftovers()), (QStringList{newer, older}));
    }

    void damagedCopyIsSetAside() {
        testing::TempFolder tmp;
        const QString folder = tmp.at(QStringLiteral("state"));
        QDir().mkpath(folder);
        const QString bad = folder + QStringLiteral("/recovery-7-7.vxr");
        // The first line is a valid tag, so the refusal has to come from what follows it.
        QVERIFY(putFile(bad, "VEXTIL32 RECOVERY 1\ngarbage"));
        recovery::RecoverySession s(folder);
        std::vector<recovery::Leftover> found = s.claimLeftovers();
        QCOMPARE(found.size(), std::size_t(1));
        QVERIFY(!found.front().read(kMax));
        // Setting aside renames the file and returns the new path. The bytes are kept for the
        // user, and the new name is not claimed again as a leftover.
        const QString aside = found.front().setAside();
        QVERIFY(aside.startsWith(bad + QStringLiteral(".damaged-")));
        QCOMPARE(fileBytes(aside), QByteArray("VEXTIL32 RECOVERY 1\ngarbage"));
        QVERIFY(!QFile::exists(bad));
        QVERIFY(s.claimLeftovers().empty());
    }

    void unreadableCopyReadsAsNothing() {
        if (geteuid() == 0)
            QSKIP("root reads every file");
        testing::TempFolder tmp;
        const QString folder = tmp.at(QStringLiteral("state"));
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/recovery-8-8.vxr");
        QVERIFY(writeCopy(path, "x"));
        // With write permission alone the file can still be found and claimed; the failure shows
        // up in read, as an empty result.
        QFile::setPermissions(path, QFileDevice::WriteOwner);
        recovery::RecoverySession s(folder);
        std::vector<recovery::Leftover> found = s.claimLeftovers();
        QCOMPARE(found.size(), std::size_t(1));
        QVERIFY(!found.front().read(kMax));
    }

    void folderReadAsDirectoryCopyIsSkipped() {
        testing::TempFolder tmp;
        const QString folder = tmp.at(QStringLiteral("state"));
        // A folder that bears a copy's name must not turn up as a leftover at all, not even as an
        // unreadable one.
        QDir().mkpath(folder + QStringLiteral("/recovery-9-9.vxr"));
        recovery::RecoverySession s(folder);
        QVERIFY(s.claimLeftovers().empty());
    }
};

// Written out in place of the usual test macro because the program has two roles, and the choice
// has to be made before QTest reads the arguments.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--hold") == 0)
        return holdSession(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestRecoveryFolder test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery_folder.moc"
