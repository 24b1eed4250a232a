#include "files/careful_write.h"
#include "files/state_folder.h"
#include "support/env_value.h"
#include "support/file_bytes.h"
#include "support/other_user.h"
#include "support/tmpfs_mount.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace vextil;
using vextil::testing::fileBytes;
using vextil::testing::kOtherUser;
using vextil::testing::writeBytes;

Q_DECLARE_METATYPE(vextil::files::WriteMethod)
Q_DECLARE_METATYPE(vextil::files::Durability)

namespace {

// Larger than a few chunks and no multiple of one, so that a write can be cut in its middle.
QByteArray newText() {
    QByteArray text;
    while (text.size() < 3 * files::kWriteChunk + 123)
        text += "new art \x03"
                "4,1\xdb\r\n";
    return text;
}
const QByteArray kOld = QByteArray("old art\r\n").repeated(1000);

struct Node {
    ino_t inode = 0;
    nlink_t links = 0;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
};

Node nodeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_ino, st.st_nlink, st.st_uid, st.st_gid, st.st_mode};
}

bool own(const QString& path, uid_t owner, gid_t group) {
    return ::chown(QFile::encodeName(path).constData(), owner, group) == 0;
}

bool setMode(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Why a save goes one way or the other; the last three need a user other than root.
const QStringList kReasons = {
    QStringLiteral("nothing lost"),   QStringLiteral("two links"),
    QStringLiteral("attributes"),     QStringLiteral("folder not writable"),
    QStringLiteral("owner not kept"), QStringLiteral("group not kept")};
bool needsOtherUser(const QString& reason) {
    return kReasons.indexOf(reason) >= 3;
}

// The save itself, wherever the case runs. Fails the test when the save did not go as the
// event says; what it left behind is checked by the caller.
void save(const QString& target, const QString& event, files::Durability durability) {
    const QByteArray text = newText();
    const std::string_view bytes(text.constData(), static_cast<std::size_t>(text.size()));
    const auto parts = std::span(&bytes, 1);
    if (event == QLatin1String("killed")) {
        const pid_t child = ::fork();
        if (child == 0) {
            files::writeFileCarefully(
                target, parts,
                [](std::int64_t) {
                    ::raise(SIGKILL);
                    return true;
                },
                durability);
            ::_exit(0); // not reached when the write began
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        return;
    }
    const bool cut = event == QLatin1String("write fails");
    const files::WriteOutcome out = files::writeFileCarefully(
        target, parts, [cut](std::int64_t) { return !cut; }, durability);
    QCOMPARE(out.ok, event == QLatin1String("saved"));
    QCOMPARE(out.error.isEmpty(), out.ok);
    QVERIFY2(out.keptBackup.isEmpty(), qPrintable(out.keptBackup));
}

} // namespace

class TestCarefulWrite : public QObject {
    Q_OBJECT

    // The folders of one case: the target's folder (a small disk of its own when it is to be
    // full) and the state folder, both reachable by the other user.
    struct Case {
        QTemporaryDir root;
        QString folder = root.filePath(QStringLiteral("disk"));
        QString target = folder + QStringLiteral("/art.txt");
        QString state = root.filePath(QStringLiteral("state"));
        std::unique_ptr<testing::TmpfsMount> disk;
    };

    // Lays out the target as the reason wants it; false (with the test failed or skipped) when
    // that cannot be done here.
    bool prepare(Case& c, const QString& reason, bool fullDisk) {
        const bool root = ::geteuid() == 0;
        if (!QDir().mkpath(c.folder) || !QDir().mkpath(c.state) || !setMode(c.root.path(), 0755)) {
            QTest::qFail("cannot lay out the folders", __FILE__, __LINE__);
            return false;
        }
        if (fullDisk) {
            c.disk = std::make_unique<testing::TmpfsMount>(c.folder, "size=64k,mode=0755");
            if (!c.disk->mounted()) {
                QTest::qSkip(qPrintable(c.disk->why()), __FILE__, __LINE__);
                return false;
            }
        }
        writeBytes(c.target, kOld);
        if (needsOtherUser(reason) && !root) {
            QTest::qSkip("acting as another user needs root", __FILE__, __LINE__);
            return false;
        }
        const uid_t other = kOtherUser;
        bool ok = true;
        if (reason == QLatin1String("nothing lost")) {
            // Root keeps another user's file as it was, renamed or not.
            ok = setMode(c.target, 0640) && (!root || own(c.target, other, other));
        } else if (reason == QLatin1String("two links")) {
            ok = ::link(QFile::encodeName(c.target).constData(),
                        QFile::encodeName(c.folder + QStringLiteral("/same.txt")).constData()) == 0;
        } else if (reason == QLatin1String("attributes")) {
            ok = ::setxattr(QFile::encodeName(c.target).constData(), "user.vextil", "kept", 4, 0) ==
                 0;
            if (!ok) {
                QTest::qSkip("this file system keeps no user attributes", __FILE__, __LINE__);
                return false;
            }
        } else if (reason == QLatin1String("folder not writable")) {
            ok = own(c.target, other, other) && setMode(c.target, 0644);
        } else if (reason == QLatin1String("owner not kept")) {
            ok = own(c.folder, other, other) && own(c.target, 0, other) && setMode(c.target, 0666);
        } else if (reason == QLatin1String("group not kept")) {
            ok = own(c.folder, other, other) && own(c.target, other, 0) && setMode(c.target, 0644);
        }
        ok = ok && (!needsOtherUser(reason) || own(c.state, other, other));
        if (ok && fullDisk)
            ok = c.disk->fill();
        if (!ok)
            QTest::qFail("cannot lay out the target", __FILE__, __LINE__);
        return ok;
    }

private Q_SLOTS:
    void choice_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("folderWritable");
        QTest::addColumn<int>("links");
        QTest::addColumn<bool>("attributes");
        QTest::addColumn<bool>("ownerKept");
        QTest::addColumn<files::WriteMethod>("method");
        const auto rename = files::WriteMethod::Rename;
        const auto inPlace = files::WriteMethod::InPlace;
        QTest::newRow("new file") << false << true << 0 << false << true << rename;
        QTest::newRow("new file, folder not writable")
            << false << false << 0 << false << true << rename;
        QTest::newRow("nothing lost") << true << true << 1 << false << true << rename;
        QTest::newRow("folder not writable") << true << false << 1 << false << true << inPlace;
        QTest::newRow("two links") << true << true << 2 << false << true << inPlace;
        QTest::newRow("attributes") << true << true << 1 << true << true << inPlace;
        QTest::newRow("owner not kept") << true << true << 1 << false << false << inPlace;
    }
    void choice() {
        QFETCH(bool, exists);
        QFETCH(bool, folderWritable);
        QFETCH(int, links);
        QFETCH(bool, attributes);
        QFETCH(bool, ownerKept);
        QFETCH(files::WriteMethod, method);
        files::WriteTarget t;
        t.exists = exists;
        t.folderWritable = folderWritable;
        t.links = static_cast<std::uint64_t>(links);
        t.hasExtendedAttributes = attributes;
        t.ownerKept = ownerKept;
        QCOMPARE(files::chooseWriteMethod(t), method);
    }

    // Every reason to write in place, and none, against what can happen during the write:
    // nothing, a full disk, a write failing half-way, the program killed half-way; a write that
    // leaves the syncs to the system keeps every other promise.
    void saving_data() {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("event");
        QTest::addColumn<files::Durability>("durability");
        for (const QString& reason : kReasons) {
            for (const char* event : {"saved", "full disk", "write fails", "killed"}) {
                QTest::addRow("%s, %s", qPrintable(reason), event)
                    << reason << QString::fromLatin1(event) << files::Durability::Durable;
                QTest::addRow("%s, %s, not synced", qPrintable(reason), event)
                    << reason << QString::fromLatin1(event) << files::Durability::Replaceable;
            }
        }
    }
    void saving() {
        QFETCH(QString, reason);
        QFETCH(QString, event);
        QFETCH(files::Durability, durability);
        if (::geteuid() != 0 && needsOtherUser(reason)) {
            // Run again as the other user: only the save, in what root laid out.
            save(qEnvironmentVariable("VEXTIL_TEST_TARGET"), event, durability);
            return;
        }
        Case c;
        if (!prepare(c, reason, event == QLatin1String("full disk")))
            return;
        qputenv("XDG_STATE_HOME", QFile::encodeName(c.state));
        const Node before = nodeOf(c.target);
        const QStringList beside = entries(c.folder);
        if (needsOtherUser(reason)) {
            qputenv("VEXTIL_TEST_TARGET", QFile::encodeName(c.target));
            testing::rerunAsOtherUser("TestCarefulWrite");
        } else {
            save(c.target, event, durability);
        }
        if (QTest::currentTestFailed())
            return;

        const Node after = nodeOf(c.target);
        QCOMPARE(after.owner, before.owner);
        QCOMPARE(after.group, before.group);
        QCOMPARE(after.mode, before.mode);
        QCOMPARE(after.links, before.links);
        const QStringList backups = entries(c.state + QStringLiteral("/vextil32"));
        const bool inPlace = reason != QLatin1String("nothing lost");
        if (event == QLatin1String("saved")) {
            QCOMPARE(fileBytes(c.target), newText());
            // Renamed means a new file under the name; in place means the same one.
            QCOMPARE(after.inode == before.inode, inPlace);
            if (reason == QLatin1String("two links"))
                QCOMPARE(fileBytes(c.folder + QStringLiteral("/same.txt")), newText());
            if (reason == QLatin1String("attributes")) {
                char value[8] = {};
                QCOMPARE(::getxattr(QFile::encodeName(c.target).constData(), "user.vextil", value,
                                    sizeof value),
                         ssize_t(4));
            }
        } else if (event == QLatin1String("killed") && inPlace) {
            // Cut off in the middle of the new text; the copy holds the old one whole.
            QCOMPARE(fileBytes(c.target).left(int(files::kWriteChunk)),
                     newText().left(int(files::kWriteChunk)));
            QCOMPARE(backups.size(), 1);
            QCOMPARE(fileBytes(c.state + QStringLiteral("/vextil32/") + backups[0]), kOld);
            return;
        } else {
            QCOMPARE(fileBytes(c.target), kOld);
            QCOMPARE(after.inode, before.inode);
        }
        // A finished write, failed or not, leaves no copy and nothing beside the file, but a
        // killed one may leave its unfinished new file, which the next save removes.
        QCOMPARE(backups, QStringList());
        QStringList left = beside;
        if (event == QLatin1String("killed")) {
            // Only this user's go: one made for another user's file carries that owner.
            for (const QString& name : entries(c.folder)) {
                if (!beside.contains(name) && nodeOf(c.folder + '/' + name).owner != ::geteuid())
                    left << name;
            }
            QVERIFY(files::writeFileCarefully(c.folder + QStringLiteral("/other.txt"), "other"));
            QVERIFY(QFile::remove(c.folder + QStringLiteral("/other.txt")));
        }
        left.sort();
        QCOMPARE(entries(c.folder), left);
    }

    // No room in the state folder for the copy: the file is not touched at all.
    void noRoomForTheCopy() {
        Case c;
        if (!prepare(c, QStringLiteral("two links"), false))
            return;
        testing::TmpfsMount stateDisk(c.state, "size=16k");
        if (!stateDisk.mounted())
            QSKIP(qPrintable(stateDisk.why()));
        QVERIFY(stateDisk.fill());
        qputenv("XDG_STATE_HOME", QFile::encodeName(c.state));
        const Node before = nodeOf(c.target);
        QString why;
        QVERIFY(!files::writeFileCarefully(c.target, newText().toStdString(), &why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(fileBytes(c.target), kOld);
        QCOMPARE(nodeOf(c.target).inode, before.inode);
        QCOMPARE(entries(c.state + QStringLiteral("/vextil32")), QStringList());
    }

    // What a killed save leaves goes at the next save into the folder: only files of the
    // program's own hidden pattern, of this user, that no running program holds locked.
    void leftoversGoAtTheNextSave_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind"); // plain, locked, other user, link
        QTest::addColumn<bool>("removed");
        QTest::newRow("own pattern") << ".art.txt.vextil-tmp-3k9z"
                                     << "plain" << true;
        QTest::newRow("own pattern, another document") << ".x.vextil-tmp-a1"
                                                       << "plain" << true;
        QTest::newRow("own pattern, held by a running save") << ".art.txt.vextil-tmp-held"
                                                             << "locked" << false;
        QTest::newRow("own pattern, another user's") << ".art.txt.vextil-tmp-them"
                                                     << "other user" << false;
        QTest::newRow("own pattern, a link") << ".art.txt.vextil-tmp-link"
                                             << "link" << false;
        QTest::newRow("without the dot") << "art.txt.vextil-tmp-3k9z"
                                         << "plain" << false;
        QTest::newRow("other hidden file") << ".art.txt.swp"
                                           << "plain" << false;
        QTest::newRow("mark but other letters") << ".art.txt.vextil-tmp-X_Y"
                                                << "plain" << false;
        QTest::newRow("a backup of the state folder") << "backup-art.txt.3k9z"
                                                      << "plain" << false;
    }
    void leftoversGoAtTheNextSave() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QString left = dir.filePath(name);
        writeBytes(left, QByteArray(1024, 'l'));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.txt"));
        std::unique_ptr<QFile> holder;
        if (kind == QLatin1String("locked")) {
            holder = std::make_unique<QFile>(left);
            QVERIFY(holder->open(QIODevice::ReadOnly));
            QCOMPARE(::flock(holder->handle(), LOCK_EX | LOCK_NB), 0);
        } else if (kind == QLatin1String("other user")) {
            if (::geteuid() != 0)
                QSKIP("giving a file to another user needs root");
            QVERIFY(own(left, kOtherUser, kOtherUser));
        } else if (kind == QLatin1String("link")) {
            writeBytes(elsewhere, "keep me");
            QVERIFY(QFile::remove(left));
            QVERIFY(QFile::link(elsewhere, left));
        }
        QVERIFY(files::writeFileCarefully(dir.filePath(QStringLiteral("art.txt")), "new art"));
        QCOMPARE(QFileInfo::exists(left) || QFileInfo(left).isSymLink(), !removed);
        if (kind == QLatin1String("link"))
            QCOMPARE(fileBytes(elsewhere), QByteArray("keep me"));
        // Nothing of the save itself is left either.
        QStringList expected{QStringLiteral("art.txt")};
        if (!removed)
            expected << name;
        if (kind == QLatin1String("link"))
            expected << QStringLiteral("elsewhere.txt");
        expected.sort();
        QCOMPARE(entries(dir.path()), expected);
    }

    void stateFolder_data() {
        QTest::addColumn<QByteArray>("xdg");
        QTest::addColumn<QString>("expected");
        QTest::newRow("set") << QByteArray("/some/where") << "/some/where/vextil32";
        QTest::newRow("unset") << QByteArray() << QDir::homePath() + "/.local/state/vextil32";
        QTest::newRow("relative is ignored")
            << QByteArray("rel/dir") << QDir::homePath() + "/.local/state/vextil32";
    }
    void stateFolder() {
        QFETCH(QByteArray, xdg);
        QFETCH(QString, expected);
        QCOMPARE(testing::withEnv("XDG_STATE_HOME", xdg, [] { return files::stateFolderPath(); }),
                 expected);
    }
};

QTEST_GUILESS_MAIN(TestCarefulWrite)
#include "tst_careful_write.moc"
