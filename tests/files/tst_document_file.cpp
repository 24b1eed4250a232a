/*
 * Saves and reads documents as raw bytes on a real file system and checks what lands on disk and
 * what is turned away. The round trips run saveDocumentBytes, which adds a final line break, then
 * look at the disk with fileBytes and read the document back with readDocument, which gives an
 * empty optional when it refuses. The size cases build their files with makeSparse, since the
 * limit is too large to write out each time. The test object holds one temporary folder for the
 * whole run, so a new case needs file names that no other case uses.
 */
#include "files/document_file.h"
#include "support/byte_values.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace vextil;
using vextil::testing::allBytes;
using vextil::testing::fileBytes;
using vextil::testing::writeBytes;

namespace {

// A file of that size without writing its bytes: the reader must refuse it from its size.
void makeSparse(const QString& path, qint64 size) {
    // WriteOnly truncates, so a path used before starts again from nothing and resize() then fills
    // it with zero bytes. A failed check in here returns from this helper alone; the calling test
    // goes on.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(size));
}

} // namespace

class TestDocumentFile : public QObject, testing::TempFolder {
    Q_OBJECT

private Q_SLOTS:
    void savedBytes_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("two letters") << QByteArray("ab") << QByteArray("ab\r\n");
        QTest::newRow("empty") << QByteArray() << QByteArray("\r\n");
        // The literal is split because a hex escape takes in all hex digits that follow: "\x034,1"
        // would start with the single byte 0x34, a plain '4', and the control byte would be lost.
        QTest::newRow("colour code") << QByteArray("\x03"
                                                   "4,1")
                                     << QByteArray("\x03\x34\x2c\x31\r\n");
        // The break is added whatever the text ends with, so a final CR is followed by CR LF and
        // gives \r\r\n.
        QTest::newRow("line breaks kept")
            << QByteArray("a\r\nb\nc\r") << QByteArray("a\r\nb\nc\r\r\n");
        const std::string all = allBytes();
        QTest::newRow("every byte")
            << QByteArray::fromStdString(all) << QByteArray::fromStdString(all + "\r\n");
    }
    void savedBytes() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, file);
        const QString path = at(QStringLiteral("doc.txt"));
        // Without a fourth argument the save ends the file with CR LF.
        QVERIFY(files::saveDocumentBytes(path, text.toStdString()));
        QCOMPARE(fileBytes(path), file);
        // Reading gives every byte back, the final CR LF included.
        const auto read = files::readDocument(path);
        QVERIFY(read.has_value());
        QCOMPARE(QByteArray::fromStdString(*read), file);
    }

    // Reading does not strip the final break, so saving what was read adds another: "ab" becomes
    // "ab\r\n" on disk, then "ab\r\n\r\n".
    void everyCycleAddsOneLineBreak() {
        const QString path = at(QStringLiteral("cycle.txt"));
        QVERIFY(files::saveDocumentBytes(path, "ab"));
        const auto once = files::readDocument(path);
        QVERIFY(once.has_value());
        QVERIFY(files::saveDocumentBytes(path, *once));
        QCOMPARE(fileBytes(path), QByteArray("ab\r\n\r\n"));
    }

    void saveReplacesAnExistingFileWhole() {
        // A folder of its own lets the listing below name this test's file alone. Hidden entries
        // are listed too, as a leftover temporary file may have a name that starts with a dot.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("alone")));
        const QString path = at(QStringLiteral("alone/longer.txt"));
        // Far longer than the 7 bytes saved next, so a save that wrote over the start without
        // cutting the rest would show.
        writeBytes(path, QByteArray(5000, 'x'));
        QVERIFY(files::saveDocumentBytes(path, "short"));
        QCOMPARE(fileBytes(path), QByteArray("short\r\n"));
        // Nothing is left beside it.
        QCOMPARE(QDir(at(QStringLiteral("alone"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("longer.txt")});
    }

    // Replacing the file by a new one must not cost what the old one was: a link stays a link
    // to the same file, and the file keeps its permissions.
    void saveKeepsLinkAndPermissions() {
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("linked")));
        const QString real = at(QStringLiteral("linked/real.txt"));
        const QString link = at(QStringLiteral("linked/link.txt"));
        writeBytes(real, "old");
        const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(real, mode));
        // The link holds a relative name, resolved from the folder it lies in, while
        // symLinkTarget() gives the absolute path compared below.
        QVERIFY(QFile::link(QStringLiteral("real.txt"), link));
        QVERIFY(files::saveDocumentBytes(link, "new"));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), real);
        QCOMPARE(fileBytes(real), QByteArray("new\r\n"));
        // On Unix, Qt also reports what the current user may do as the User flags. They were not
        // part of the mode that was set, so they are masked out before comparing.
        QCOMPARE(QFile::permissions(real) & ~(QFile::ReadUser | QFile::WriteUser), mode);
    }

    void saveIntoAMissingFolderFails() {
        QString why;
        QVERIFY(!files::saveDocumentBytes(at(QStringLiteral("no/such/folder/x.txt")), "ab", &why));
        QVERIFY(!why.isEmpty());
    }

    // Renaming a new file over these would replace them by a plain file.
    void saveRefusesWhatIsNoFile_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("pipe") << QStringLiteral("pipe");
    }
    void saveRefusesWhatIsNoFile() {
        QFETCH(QString, what);
        // The prefix keeps these apart from the "folder" and "pipe" that refusals() makes in the
        // same temporary folder; mkfifo fails on a name that exists.
        const QString path = at(QStringLiteral("not-a-file-") + what);
        if (what == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QVERIFY(!files::saveDocumentBytes(path, "ab"));
        struct stat st {};
        // lstat looks at the entry itself, so a link put in its place would not pass for the
        // folder or pipe.
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
        QVERIFY(what == QLatin1String("folder") ? S_ISDIR(st.st_mode) : S_ISFIFO(st.st_mode));
    }

    void capacityIsTheLimit() {
        const QString path = at(QStringLiteral("full.txt"));
        makeSparse(path, files::kEditorCapacity);
        const auto read = files::readDocument(path);
        QVERIFY(read.has_value());
        QCOMPARE(static_cast<std::int64_t>(read->size()), files::kEditorCapacity);

        // The file is all zeros, so its extra byte is no line break and gets no allowance.
        makeSparse(path, files::kEditorCapacity + 1);
        QVERIFY(!files::readDocument(path).has_value());
    }

    // A full document saves to two bytes past the capacity, and that file opens again; a file
    // that is larger, or as large without the final CR LF, does not.
    void savedFullDocumentOpensAgain_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QByteArray>("end");
        QTest::addColumn<bool>("opens");
        const qint64 c = files::kEditorCapacity;
        QTest::newRow("capacity") << c << QByteArray("ab") << true;
        QTest::newRow("one past, no CR LF") << c + 1 << QByteArray("ab") << false;
        QTest::newRow("two past, CR LF") << c + 2 << QByteArray("\r\n") << true;
        // Two bytes over are allowed for a CR LF pair alone; leaving out one final LF would still
        // leave capacity + 1.
        QTest::newRow("two past, no CR LF") << c + 2 << QByteArray("\n\n") << false;
        QTest::newRow("three past, CR LF") << c + 3 << QByteArray("\r\n") << false;
    }
    void savedFullDocumentOpensAgain() {
        QFETCH(qint64, size);
        QFETCH(QByteArray, end);
        QFETCH(bool, opens);
        const QString path = at(QStringLiteral("edge.txt"));
        // The sparse part leaves room for the ending: for "two past, CR LF" it is exactly the
        // capacity, and the append brings the file to capacity + 2.
        makeSparse(path, size - end.size());
        {
            // The inner scope closes the file, which flushes QFile's write buffer; otherwise the
            // reader could miss the ending.
            QFile f(path);
            QVERIFY(f.open(QIODevice::Append));
            QCOMPARE(f.write(end), qint64(end.size()));
        }
        const auto read = files::readDocument(path);
        QCOMPARE(read.has_value(), opens);
        if (opens) {
            QCOMPARE(static_cast<qint64>(read->size()), size);
            QVERIFY(read->ends_with(end.toStdString()));
        }
    }

    // A document at or just under the capacity, saved with its own line break, opens again.
    void saveOfAFullDocumentOpensAgain_data() {
        QTest::addColumn<QByteArray>("lineBreak");
        QTest::addColumn<qint64>("size");
        const qint64 c = files::kEditorCapacity;
        QTest::newRow("CR LF, full") << QByteArray("\r\n") << c;
        // On disk this is capacity - 1 + 2, one byte over the limit, and must open because those
        // last two bytes are the CR LF.
        QTest::newRow("CR LF, one short") << QByteArray("\r\n") << c - 1;
        QTest::newRow("LF, full") << QByteArray("\n") << c;
        QTest::newRow("LF, one short") << QByteArray("\n") << c - 1;
    }
    void saveOfAFullDocumentOpensAgain() {
        QFETCH(QByteArray, lineBreak);
        QFETCH(qint64, size);
        const QString path = at(QStringLiteral("full-cycle.txt"));
        // The filler holds no line break, so the one at the end of the file comes from the save.
        const std::string full(static_cast<std::size_t>(size), '\xdb');
        QVERIFY(files::saveDocumentBytes(path, full, nullptr, lineBreak.toStdString()));
        const auto read = files::readDocument(path);
        QVERIFY(read.has_value());
        QCOMPARE(static_cast<qint64>(read->size()), size + lineBreak.size());
    }

    void refusals_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("missing") << QStringLiteral("missing");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("one byte too many") << QStringLiteral("over");
        QTest::newRow("huge") << QStringLiteral("huge");
        QTest::newRow("device") << QStringLiteral("device");
        QTest::newRow("pipe") << QStringLiteral("pipe");
        QTest::newRow("empty path") << QStringLiteral("empty");
    }
    void refusals() {
        QFETCH(QString, what);
        // "missing" matches no branch below, so nothing is created for it.
        QString path = at(what);
        if (what == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkpath(what));
        } else if (what == QLatin1String("over")) {
            makeSparse(path, files::kEditorCapacity + 1);
        } else if (what == QLatin1String("huge")) {
            // Refused from its size; reading it whole would need 4 GiB.
            makeSparse(path, qint64{4} << 30);
        } else if (what == QLatin1String("device")) {
            // The device reports a size of 0 yet never runs out of bytes, so a check of the size
            // alone would let it through.
            path = QStringLiteral("/dev/zero");
        } else if (what == QLatin1String("pipe")) {
            // Opening a pipe without a writer would block for ever.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (what == QLatin1String("empty")) {
            path.clear();
        }
        QVERIFY(!files::readDocument(path).has_value());
    }
};

// No widgets are used, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestDocumentFile)
#include "tst_document_file.moc"
