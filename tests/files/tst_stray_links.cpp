#include "recovery/recovery_copy.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using vextil::testing::putFile;

namespace {

// Enough for the reader and the largest file it may take; far less than a read without end.
constexpr int kMemoryCapKiB = 1024 * 1024;
constexpr int kDeadlineMs = 10000;

// What each reader is given when the file is what it should be.
QByteArray goodContent(const QString& kind) {
    if (kind == QLatin1String("settings"))
        return "255,\"<mynickname>\",\"<aznickname>\",\"#Vextilers\",0,0\r\n";
    if (kind == QLatin1String("recent"))
        return "/home/someone/art.txt\n";
    if (kind == QLatin1String("encoding"))
        return "UTF-8\r\n";
    if (kind == QLatin1String("art"))
        return "[art]\ngrid=true\n";
    if (kind == QLatin1String("document"))
        return "ab\r\n";
    vextil::recovery::RecoveryCopy copy;
    copy.text = "unsaved";
    copy.taken = QDateTime::currentDateTime();
    return QByteArray::fromStdString(vextil::recovery::encodeRecoveryCopy(copy));
}

// A lock file as a program on this machine leaves it when it is killed.
QByteArray deadProgramsLock() {
    QProcess gone;
    gone.start(QStringLiteral("/bin/true"), {});
    gone.waitForStarted(kDeadlineMs);
    const qint64 pid = gone.processId();
    gone.waitForFinished(kDeadlineMs);
    return QByteArray::number(pid) + "\nvextil32\n" + QSysInfo::machineHostName().toUtf8() + '\n';
}

} // namespace

// Every file the program reads by itself, and a document, with a stray link or worse in its
// place: each reader is run in a process of its own under a memory cap, and must come back in
// time with nothing read.
class TestStrayLinks : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Puts what the row names at path; false when the system cannot make it.
    bool plant(const QString& what, const QString& kind, const QString& path) {
        const QByteArray p = QFile::encodeName(path);
        const QString fifo = dir_.filePath(QStringLiteral("fifo-%1").arg(kind));
        if (what == QLatin1String("good file") && kind == QLatin1String("recovery lock"))
            return putFile(path, deadProgramsLock());
        if (what == QLatin1String("good file"))
            return putFile(path, goodContent(kind));
        if (what == QLatin1String("pipe"))
            return ::mkfifo(p.constData(), 0600) == 0;
        if (what == QLatin1String("link to a pipe"))
            return (QFile::exists(fifo) ||
                    ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0) &&
                   QFile::link(fifo, path);
        if (what == QLatin1String("link to /dev/zero"))
            return QFile::link(QStringLiteral("/dev/zero"), path);
        if (what == QLatin1String("dangling link"))
            return QFile::link(dir_.filePath(QStringLiteral("nowhere")), path);
        if (what == QLatin1String("folder"))
            return QDir().mkpath(path);
        // A sparse file far larger than any of them, its start good.
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(goodContent(kind)) > 0 &&
               f.resize(qint64(4) << 30);
    }

private Q_SLOTS:
    void readersRefuseWhatIsNoSmallRegularFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("result");
        // "recovery lock": a good copy whose lock file is what the row says.
        const QStringList kinds = {"settings", "recent",   "encoding",     "art",
                                   "document", "recovery", "recovery lock"};
        const QStringList whats = {"good file",     "pipe",   "link to a pipe", "link to /dev/zero",
                                   "dangling link", "folder", "huge file"};
        for (const QString& kind : kinds) {
            for (const QString& what : whats) {
                // The settings take their first line, whatever follows it.
                const bool read = what == QLatin1String("good file") ||
                                  (what == QLatin1String("huge file") && kind == "settings");
                QTest::addRow("%s, %s", qPrintable(kind), qPrintable(what))
                    << kind << what << (read ? "read" : "nothing");
            }
        }
    }
    void readersRefuseWhatIsNoSmallRegularFile() {
        QFETCH(QString, kind);
        QFETCH(QString, what);
        QFETCH(QString, result);
        QVERIFY(dir_.isValid());
        const QString place = dir_.filePath(QString(what).replace(' ', '-') + '-' + kind);
        QVERIFY(QDir().mkpath(place));
        // The recovery reader is given its folder; a copy stands in it under the usual name.
        const bool folder = kind.startsWith(QLatin1String("recovery"));
        const bool lock = kind == QLatin1String("recovery lock");
        QString path = place + QStringLiteral("/file");
        if (folder)
            path = place + (lock ? QStringLiteral("/recovery-7-7.lock")
                                 : QStringLiteral("/recovery-7-7.vxr"));
        if (!plant(what, kind, path))
            QSKIP("the system cannot make this here");
        if (lock)
            QVERIFY(putFile(place + QStringLiteral("/recovery-7-7.vxr"), goodContent(kind)));

        QProcess reader;
        reader.setProgram(QStringLiteral("/bin/sh"));
        reader.setArguments(
            {QStringLiteral("-c"),
             QStringLiteral("ulimit -v %1 && exec \"$0\" \"$1\" \"$2\"").arg(kMemoryCapKiB),
             QStringLiteral(OWN_FILE_READER), folder ? QStringLiteral("recovery") : kind,
             folder ? place : path});
        reader.start();
        QVERIFY(reader.waitForStarted(kDeadlineMs));
        const bool finished = reader.waitForFinished(kDeadlineMs);
        if (!finished) {
            reader.kill();
            reader.waitForFinished(kDeadlineMs);
        }
        QVERIFY2(finished, "the reader blocked");
        QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
        QCOMPARE(reader.exitCode(), 0);
        QCOMPARE(QString::fromLatin1(reader.readAllStandardOutput()).trimmed(), result);
    }
};

QTEST_GUILESS_MAIN(TestStrayLinks)
#include "tst_stray_links.moc"
