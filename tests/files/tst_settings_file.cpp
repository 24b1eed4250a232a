/*
 * Checks how a settings record becomes a line of text, how such a line is read back or refused,
 * and how it reaches the disk without harming what was there. The formatting, parsing and centring
 * tests work on strings in memory, with rows supplied by the matching _data functions. The disk
 * tests each make their own temporary folder, so they share nothing but the constant line and the
 * sample record. Those that need a mounted disk or a device node skip themselves where one cannot
 * be made.
 */
#include "files/careful_write.h"
#include "files/settings_file.h"
#include "files/settings_names.h"
#include "support/env_value.h"
#include "support/file_bytes.h"
#include "support/tmpfs_mount.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace vextil;
using vextil::testing::fileBytes;
using vextil::testing::putFile;

// Test data columns are stored as QVariant, so the record and the optional record must each be
// known as a metatype. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(vextil::files::SettingsRecord)
Q_DECLARE_METATYPE(std::optional<vextil::files::SettingsRecord>)

namespace vextil {
// What a failed comparison prints: the record as its file line.
char* toString(const files::SettingsRecord& r) {
    // QTest::toString() returns a newly allocated array, which the receiver releases with
    // delete[].
    return QTest::toString(QByteArray::fromStdString(files::formatSettings(r)));
}
} // namespace vextil

namespace {

const std::string kDefaultLine = "255,\"<mynickname>\",\"<aznickname>\",\"#Vextilers\",0,0\r\n";

// Differs from the defaults in each of the six fields, so a field that is lost or reset on the way
// shows up in a comparison.
files::SettingsRecord usedRecord() {
    files::SettingsRecord r;
    r.backColor = 12582912;
    r.myNick = "    Bob     ";
    r.azNick = "  \xe9l\xe8ve\xa9   "; // Windows-1252 bytes stay as they are
    r.channel = " #Vextilers ";
    r.topMost = 1;
    r.showGrid = 1;
    return r;
}

} // namespace

class TestSettingsFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultFileIsTheFiftyTwoBytes() {
        const std::string line = files::formatSettings(files::SettingsRecord{});
        QCOMPARE(line, kDefaultLine);
        // The count is 4 for the colour and its comma, 15 for each nick with quotes and comma, 13
        // for the channel, 3 for the flags and 2 for the line end: 4 + 15 + 15 + 13 + 3 + 2 = 52.
        QCOMPARE(line.size(), std::size_t(52));
    }

    void formatting_data() {
        QTest::addColumn<files::SettingsRecord>("record");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("after use")
            << usedRecord()
            << QByteArray("12582912,\"    Bob     \",\"  \xe9l\xe8ve\xa9   \","
                          "\" #Vextilers \",1,1\r\n");
        files::SettingsRecord odd;
        // Formatting does not check ranges. It writes a negative colour as it is, although parsing
        // refuses a line whose colour is -1.
        odd.backColor = -5;
        odd.myNick = "Bo\"b"; // written as it stands, not escaped
        odd.azNick = "";
        // A flag is written with its fraction, while reading the same text back gives 0. The value
        // 0.5 is exact in binary, so no rounding shows in the output.
        odd.topMost = 0.5f;
        QTest::newRow("odd values")
            << odd << QByteArray("-5,\"Bo\"b\",\"\",\"#Vextilers\",0.5,0\r\n");
    }
    void formatting() {
        QFETCH(files::SettingsRecord, record);
        QFETCH(QByteArray, line);
        QCOMPARE(QByteArray::fromStdString(files::formatSettings(record)), line);
    }

    void parsing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<files::SettingsRecord>>("expected");

        const files::SettingsRecord defaults;
        // Starts from the defaults and applies one change, so that a row spells out just the
        // fields that differ.
        auto with = [](auto change) {
            files::SettingsRecord r;
            change(r);
            return std::optional<files::SettingsRecord>(r);
        };
        // Stands for refusal. A damaged line yields no record at all, never one that is partly
        // filled in.
        const std::optional<files::SettingsRecord> damaged;

        QTest::newRow("default file")
            << QByteArray::fromStdString(kDefaultLine) << std::optional(defaults);
        QTest::newRow("after use") << QByteArray::fromStdString(files::formatSettings(usedRecord()))
                                   << std::optional(usedRecord());
        // Flags are compared as numbers and not as text, so 1.0 and 1e0 both mean 1.
        QTest::newRow("flag 1.0 counts") << QByteArray("255,\"<mynickname>\",\"<aznickname>\","
                                                       "\"#Vextilers\",1.0,1e0\r\n")
                                         << with([](files::SettingsRecord& r) {
                                                r.topMost = 1;
                                                r.showGrid = 1;
                                            });
        // A number other than 1 is not damage; it reads as 0, and the rest of the line still
        // counts.
        QTest::newRow("flag 2 and -1 are 0")
            << QByteArray("255,\"<mynickname>\",\"<aznickname>\",\"#Vextilers\",2,-1\r\n")
            << std::optional(defaults);
        QTest::newRow("flag 0.5 is 0")
            << QByteArray("255,\"<mynickname>\",\"<aznickname>\",\"#Vextilers\",0.5,1\r\n")
            << with([](files::SettingsRecord& r) { r.showGrid = 1; });
        QTest::newRow("comma inside quotes")
            << QByteArray("0,\"a,b\",\"c\",\"d\",0,0\r\n") << with([](files::SettingsRecord& r) {
                   r.backColor = 0;
                   r.myNick = "a,b";
                   r.azNick = "c";
                   r.channel = "d";
               });
        // The second quote closes the name at "Bo". The stray b" up to the comma is skipped, and
        // the next field starts in its usual place.
        QTest::newRow("quote inside a nick ends it")
            << QByteArray("255,\"Bo\"b\",\"<aznickname>\",\"#Vextilers\",0,0\r\n")
            << with([](files::SettingsRecord& r) { r.myNick = "Bo"; });
        // Without quotes the spaces around a name are dropped: "Al " becomes "Al" and " #x"
        // becomes "#x". The last field may also end with the data, without a line break. The
        // colour is the largest one accepted.
        QTest::newRow("unquoted texts")
            << QByteArray("16777215,Bob,Al , #x,0,0") << with([](files::SettingsRecord& r) {
                   r.backColor = 16777215;
                   r.myNick = "Bob";
                   r.azNick = "Al";
                   r.channel = "#x";
               });
        // Reading stops once the sixth field is complete, so even the unclosed quote further on
        // does no harm.
        QTest::newRow("after the sixth field ignored")
            << QByteArray("255,\"<mynickname>\",\"<aznickname>\",\"#Vextilers\",0,1,junk,\"x\r\n"
                          "more\r\n")
            << with([](files::SettingsRecord& r) { r.showGrid = 1; });
        // A line break separates fields as a comma does, and a carriage return with a line feed
        // counts as one separator, not as an empty field between two.
        QTest::newRow("fields on lines of their own")
            << QByteArray("255\n\"<mynickname>\"\r\n\"<aznickname>\"\n\"#Vextilers\"\n0\n0\n")
            << std::optional(defaults);

        QTest::newRow("empty") << QByteArray() << damaged;
        QTest::newRow("five fields")
            << QByteArray("255,\"<mynickname>\",\"<aznickname>\",\"#Vextilers\",0\r\n") << damaged;
        // An empty number is refused and not taken as 0.
        QTest::newRow("sixth field empty")
            << QByteArray("255,\"<mynickname>\",\"<aznickname>\",\"#Vextilers\",0,\r\n") << damaged;
        QTest::newRow("colour -1") << QByteArray("-1,\"a\",\"b\",\"c\",0,0\r\n") << damaged;
        QTest::newRow("colour 16777216")
            << QByteArray("16777216,\"a\",\"b\",\"c\",0,0\r\n") << damaged;
        // This is 2 to the power 32 plus 255. Cut down to 32 bits it would become a valid 255, so
        // the range has to be checked before the value is narrowed.
        QTest::newRow("colour beyond 32 bits")
            << QByteArray("4294967551,\"a\",\"b\",\"c\",0,0\r\n") << damaged;
        QTest::newRow("letters for the colour")
            << QByteArray("red,\"a\",\"b\",\"c\",0,0\r\n") << damaged;
        // The whole field must be a number; accepting the leading 1 and ignoring the x would let a
        // damaged line through.
        QTest::newRow("letters after a flag")
            << QByteArray("255,\"a\",\"b\",\"c\",1x,0\r\n") << damaged;
        QTest::newRow("letters for a flag")
            << QByteArray("255,\"a\",\"b\",\"c\",0,yes\r\n") << damaged;
        QByteArray binary;
        // Since 151 is odd, each run of 256 steps produces every byte value once. The data looks
        // random but is the same on each run, starting with 7 and 158.
        for (int i = 0; i < 4096; ++i)
            binary.append(static_cast<char>((i * 151 + 7) % 256));
        QTest::newRow("binary") << binary << damaged;
        QTest::newRow("nul bytes") << QByteArray(200, '\0') << damaged;
    }
    void parsing() {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<files::SettingsRecord>, expected);
        // The length is passed explicitly, so zero bytes in the data do not cut the text short.
        const auto got = files::parseSettings(std::string_view(bytes.constData(), bytes.size()));
        // Comes first because QCOMPARE leaves the function on failure, so the value read below is
        // known to exist.
        QCOMPARE(got.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(files::formatSettings(*got), files::formatSettings(*expected));
    }

    void readsWhatItWrote() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a/b/vextil.ini"));
        QVERIFY(files::writeSettingsFile(path, usedRecord())); // the folders are made
        // Checks the raw bytes as well as the reading below, since a matching mistake in writer
        // and reader would cancel out there. The sample also holds bytes above 127, which must not
        // be re-encoded.
        QCOMPARE(fileBytes(path), QByteArray::fromStdString(files::formatSettings(usedRecord())));
        const auto back = files::readSettingsFile(path);
        QVERIFY(back);
        QCOMPARE(*back, usedRecord());
    }

    void writeReplacesTheWholeFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vextil.ini"));
        // Much longer than the 52 bytes that replace it, so a write that failed to shorten the
        // file would leave a tail of z.
        QVERIFY(putFile(path, QByteArray(5000, 'z')));
        QVERIFY(files::writeSettingsFile(path, files::SettingsRecord{}));
        QCOMPARE(fileBytes(path), QByteArray::fromStdString(kDefaultLine));
        // The folder listing also shows that no temporary file stays behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"vextil.ini"});
    }

    void unusableFilesReadAsNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("empty") << "empty";
        QTest::newRow("folder in its place") << "folder";
        QTest::newRow("huge without a line break") << "huge";
    }
    void unusableFilesReadAsNothing() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vextil.ini"));
        if (kind == "empty") {
            QVERIFY(putFile(path, {}));
        } else if (kind == "folder") {
            // The folder is given contents, so it is neither a file nor an empty folder that could
            // simply be removed.
            QVERIFY(QDir().mkpath(path + "/inside"));
        } else if (kind == "huge") {
            // 400 MB of one open quoted field: sparse, so it costs no disk.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The quote is never closed, and the zero bytes that follow hold no comma or line
            // break. A reader that waited for the end of the field or line would take in all 400
            // MB.
            f.write("255,\"");
            QVERIFY(f.resize(400LL * 1024 * 1024));
        }
        QVERIFY(!files::readSettingsFile(path));
    }

    // Only the fields count; what follows them, however long, is never looked at.
    void hugeTailAfterAGoodLine() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vextil.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(files::formatSettings(usedRecord()).c_str());
        QVERIFY(f.resize(400LL * 1024 * 1024));
        // Closed before reading, so that nothing written is still waiting in this object's buffer.
        f.close();
        const auto got = files::readSettingsFile(path);
        QVERIFY(got);
        QCOMPARE(*got, usedRecord());
    }

    void writeOverAFolderFailsAndKeepsIt() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vextil.ini"));
        QVERIFY(QDir().mkpath(path));
        // The file inside shows whether the folder was emptied or replaced during the failed
        // write.
        QVERIFY(putFile(path + "/keep", "x"));
        QVERIFY(!files::writeSettingsFile(path, files::SettingsRecord{}));
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(fileBytes(path + "/keep"), QByteArray("x"));
    }

    // A damaged file makes the program write the defaults, and a link may lead anywhere: only a
    // regular file is written, through the link, which stays; anything else is left as it is.
    void writeThroughALink_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("written");
        QTest::newRow("regular file") << "file" << true;
        QTest::newRow("link to a regular file") << "link" << true;
        // The link points at nothing yet; the write has to create the file where the link leads.
        QTest::newRow("no file yet") << "missing" << true;
        QTest::newRow("pipe") << "pipe" << false;
        QTest::newRow("device") << "device" << false;
        QTest::newRow("folder") << "folder" << false;
    }
    void writeThroughALink() {
        QFETCH(QString, target);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vextil.ini"));
        // The row's target word doubles as the name of the real file, and the link called
        // vextil.ini points to it, directly or through another link.
        const QString real = dir.filePath(target);
        const QByteArray name = QFile::encodeName(real);
        if (target == "file" || target == "link") {
            QVERIFY(putFile(real, "damaged"));
        } else if (target == "pipe") {
            // An ordinary open for writing waits on a pipe until something reads from it, so a
            // write that did not look at the type first could hang here.
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (target == "device") {
            // A device of its own, the null device's numbers: the test may lose it safely.
            if (::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
                QSKIP("making a device needs root");
        } else if (target == "folder") {
            QVERIFY(QDir().mkpath(real));
        }
        // A link to the link, for the link case: every link is followed.
        if (target == "link") {
            // The chain is vextil.ini, middle, link. Following a single step would replace
            // "middle" with a file and leave the real one damaged.
            QVERIFY(QFile::link(real, dir.filePath(QStringLiteral("middle"))));
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("middle")), path));
        } else {
            QVERIFY(QFile::link(real, path));
        }
        struct stat before {};
        // lstat() looks at the target itself without following links. It fails for the row with no
        // file yet, which is why the result is kept and not asserted.
        const bool existed = ::lstat(name.constData(), &before) == 0;

        QCOMPARE(files::writeSettingsFile(path, files::SettingsRecord{}), written);
        // Renaming a new file over the path would have replaced the link, even though the contents
        // read back correctly.
        QVERIFY(QFileInfo(path).isSymLink());
        struct stat after {};
        QCOMPARE(::lstat(name.constData(), &after), 0);
        if (written) {
            QVERIFY(S_ISREG(after.st_mode));
            QCOMPARE(fileBytes(real), QByteArray::fromStdString(kDefaultLine));
        } else {
            QVERIFY(existed);
            QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
            // The same inode shows that the pipe, device or folder was left in place and not
            // swapped for a new one of the same type.
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(after.st_rdev, before.st_rdev);
        }
    }

    void path_data() {
        QTest::addColumn<QByteArray>("xdg");
        QTest::addColumn<QString>("expected");
        QTest::newRow("set") << QByteArray("/some/where") << "/some/where/vextil.ini";
        QTest::newRow("unset") << QByteArray() << QDir::homePath() + "/.config/vextil.ini";
        // XDG base directories must be absolute, so a relative value is treated like an unset one
        // and the folder under the home directory is used.
        QTest::newRow("relative is ignored")
            << QByteArray("rel/dir") << QDir::homePath() + "/.config/vextil.ini";
    }
    void path() {
        QFETCH(QByteArray, xdg);
        QFETCH(QString, expected);
        // The path is asked for inside the function passed in, while the variable has the row's
        // value.
        QCOMPARE(testing::withEnv("XDG_CONFIG_HOME", xdg, [] { return files::settingsFilePath(); }),
                 expected);
    }

    void centring_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("centred");
        // The padding is 12 minus the length, with half of it, rounded down, in front and the rest
        // behind. One character leaves 11 spaces, 5 before and 6 after; with 11 characters the
        // single space goes behind.
        QTest::newRow("1") << QByteArray("a") << QByteArray("     a      ");
        QTest::newRow("3, Bob") << QByteArray("Bob") << QByteArray("    Bob     ");
        QTest::newRow("4") << QByteArray("abcd") << QByteArray("    abcd    ");
        QTest::newRow("10, channel") << QByteArray("#Vextilers") << QByteArray(" #Vextilers ");
        QTest::newRow("11") << QByteArray("abcdefghijk") << QByteArray("abcdefghijk ");
        QTest::newRow("12 unchanged") << QByteArray("<mynickname>") << QByteArray("<mynickname>");
        QTest::newRow("spaces only") << QByteArray("   ") << QByteArray(12, ' ');
        // Existing spaces are part of the name: " ab " counts as 4 characters and gets 4 more on
        // each side.
        QTest::newRow("outer spaces count") << QByteArray(" ab ") << QByteArray("     ab     ");
        QTest::newRow("empty refused") << QByteArray() << QByteArray();
        QTest::newRow("13 refused") << QByteArray("abcdefghijklm") << QByteArray();
        QTest::newRow("13 spaces refused") << QByteArray(13, ' ') << QByteArray();
    }
    void centring() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, centred);
        const auto got = files::centredName(name.toStdString());
        // An empty expected value means refusal. This cannot be confused with a result, since an
        // accepted name always comes out 12 characters long.
        QCOMPARE(got.has_value(), !centred.isEmpty());
        if (got)
            QCOMPARE(QByteArray::fromStdString(*got), centred);
    }

    // A full disk must fail the write and leave the earlier file as it was.
    void fullDiskKeepsTheEarlierFile() {
        QTemporaryDir dir;
        // Declared after the folder it is mounted on, so it is destroyed before that folder is.
        testing::TmpfsMount disk(dir.path(), "size=12k");
        if (!disk.mounted())
            QSKIP(qPrintable(disk.why()));
        const QString path = dir.filePath(QStringLiteral("vextil.ini"));
        QVERIFY(files::writeSettingsFile(path, usedRecord()));
        const QByteArray before = fileBytes(path);
        // Filled only after the first write, which needs room to succeed and supplies the earlier
        // contents.
        QVERIFY(disk.fill());

        QVERIFY(!files::writeSettingsFile(path, files::SettingsRecord{}));
        QCOMPARE(fileBytes(path), before);
        QString why;
        // Even four bytes must fail, and the lower-level function must say why.
        QVERIFY(!files::writeFileCarefully(path, "tiny", &why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(fileBytes(path), before);
        // Nothing half-written is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"filler", "vextil.ini"}));
    }

    // Why the write flushes before it commits: on this disk a commit without it reports success
    // and leaves an empty file. Skipped where Qt reports the failure by itself.
    void fullDiskCommitWithoutFlushLosesTheFile() {
        QTemporaryDir dir;
        testing::TmpfsMount disk(dir.path(), "size=12k");
        if (!disk.mounted())
            QSKIP(qPrintable(disk.why()));
        const QString path = dir.filePath(QStringLiteral("vextil.ini"));
        QVERIFY(files::writeSettingsFile(path, usedRecord()));
        QVERIFY(disk.fill());

        // QSaveFile writes to a temporary file and renames it over the target at commit, so the
        // earlier file is lost only if the commit goes through.
        QSaveFile raw(path);
        QVERIFY(raw.open(QIODevice::WriteOnly));
        // The full count is reported because the bytes have so far gone only into a buffer, which
        // says nothing about the space on disk.
        QCOMPARE(raw.write(kDefaultLine.data(), qint64(kDefaultLine.size())),
                 qint64(kDefaultLine.size()));
        if (!raw.commit())
            QSKIP("this Qt reports the full disk at commit");
        // The rename succeeded although the data never reached the disk, so an empty file has
        // taken the place of the good one.
        QCOMPARE(QFileInfo(path).size(), qint64(0));
    }
};

// Needs only a QCoreApplication, as nothing here opens a window, so the tests run without a
// display.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settings_file.moc"
