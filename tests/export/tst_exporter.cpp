/*
 * Runs the exporter on generated lines and checks both the result it returns and what is left on
 * disk after success, cancelling and failure. The tests of a target that must survive share a
 * pattern: write an earlier file, make the export stop or fail, then compare the message, the
 * file's bytes and the folder's entries. ArtLines supplies lines of any number without storing
 * them, and checkRefused holds the checks common to the failures.
 */
#include "export/ansi_writer.h"
#include "export/exporter.h"
#include "export/html_writer.h"
#include "support/file_bytes.h"
#include "support/irc_text.h"
#include "support/other_user.h"
#include "support/temp_folder.h"
#include "support/tmpfs_mount.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <unistd.h>

using namespace vextil;
using namespace vextil::testing;
using exporting::ExportResult;
using Status = exporting::ExportResult::Status;

namespace {

// Closing sentences of the exporter's messages, matched word for word: the first where an earlier
// file was at the path, the second where there was none.
const QString kKept = QStringLiteral("The file that was there is unchanged.");
const QString kNothing = QStringLiteral("No file was written.");

// `count` lines of coloured art, each about `width` cells.
class ArtLines final : public exporting::LineSource {
public:
    ArtLines(std::size_t count, int width)
        : count_(count)
        , width_(width) {}
    std::size_t lineCount() const override { return count_; }
    cells::ShownLine line(std::size_t index) const override {
        std::string bytes;
        // Each round adds a colour change and two cells, so a width of 10 takes 5 rounds and an
        // odd width comes out one cell short. The remainder keeps the foreground within 0-98. HTML
        // has to escape both characters.
        for (int i = 0; i < width_ / 2; ++i)
            bytes += testing::irc("^") + std::to_string((index + i) % 99) + ",02<&";
        return cells::showLine(bytes);
    }

private:
    std::size_t count_;
    int width_;
};

QStringList folderEntries(const QString& folder) {
    // Hidden entries are listed too, so a leftover temporary file with a leading dot would show.
    // QDir sorts by name, which the expected lists rely on.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// An ANSI export of the lines to the path.
ExportResult exportAnsi(const QString& path, const exporting::LineSource& lines) {
    exporting::AnsiWriter writer;
    exporting::Exporter exporter(writer, lines);
    return exporter.exportTo(path);
}

void checkRefused(const ExportResult& result, const QString& path, const QString& whatBecame) {
    QCOMPARE(result.status, Status::Failed);
    // Only the start and the end are fixed; the reason between them depends on the failure.
    QVERIFY2(result.message.startsWith(QStringLiteral("Could not export to ") + path + ": "),
             qPrintable(result.message));
    QVERIFY2(result.message.endsWith(whatBecame), qPrintable(result.message));
}

} // namespace

class TestExporter : public QObject, TempFolder {
    Q_OBJECT

private Q_SLOTS:
    // Progress starts at none done, only grows, ends with every line, and is told about a
    // hundred times rather than for every line.
    void progressCountsTheLines() {
        const ArtLines lines(1000, 10);
        exporting::HtmlWriter writer({});
        exporting::Exporter exporter(writer, lines);
        std::vector<std::size_t> seen;
        exporter.setProgress([&](std::size_t done, std::size_t total) {
            QCOMPARE(total, std::size_t(1000));
            seen.push_back(done);
        });
        const QString path = at(QStringLiteral("progress.html"));
        QCOMPARE(exporter.exportTo(path).status, Status::Written);
        QVERIFY(QFileInfo(path).size() > 1000 * 10);
        QCOMPARE(seen.front(), std::size_t(0));
        QCOMPARE(seen.back(), std::size_t(1000));
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        // Reporting every 10 lines, for example, gives 101 calls, from 0 to 1000. The wide range
        // leaves the exact step to the exporter.
        QVERIFY2(seen.size() >= 50 && seen.size() <= 110, qPrintable(QString::number(seen.size())));
    }

    // Cancelling on the way writes nothing: a file that was there stays whole, and nothing is
    // left beside it.
    void cancelKeepsTheTarget() {
        const QString folder = at(QStringLiteral("cancel"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/art.ans");
        writeBytes(path, "earlier export\n");
        const ArtLines lines(1000, 10);
        exporting::AnsiWriter writer;
        exporting::Exporter exporter(writer, lines);
        exporter.setProgress([&](std::size_t done, std::size_t) {
            // Progress comes in steps that may miss 500 exactly, hence "at least"; cancel may
            // therefore be called more than once.
            if (done >= 500)
                exporter.cancel();
        });
        const ExportResult result = exporter.exportTo(path);
        QCOMPARE(result.status, Status::Cancelled);
        QCOMPARE(result.message, QStringLiteral("Export cancelled. ") + kKept);
        QCOMPARE(fileBytes(path), QByteArray("earlier export\n"));
        QCOMPARE(folderEntries(folder), QStringList{QStringLiteral("art.ans")});
    }

    // A full disk fails the export, says so and keeps the earlier file whole, whether the
    // export is smaller than the write buffer or larger than the disk.
    void fullDiskKeepsTheTarget_data() {
        QTest::addColumn<int>("lineCount");
        // So little output can wait in the buffer until the end, so the error may first appear
        // when it is flushed.
        QTest::newRow("one short line") << 1;
        // Each line takes at least 9 bytes: 4 characters, a 4-byte reset and a line break. That
        // makes 18000 bytes against 16384 on the disk.
        QTest::newRow("larger than the disk") << 2000;
    }
    void fullDiskKeepsTheTarget() {
        QFETCH(int, lineCount);
        const QString disk = at(QStringLiteral("disk-%1").arg(lineCount));
        QVERIFY(QDir().mkpath(disk));
        TmpfsMount mount(disk, "size=16k");
        if (!mount.mounted())
            QSKIP(qPrintable(mount.why()));
        const QString path = disk + QStringLiteral("/art.ans");
        writeBytes(path, "earlier export\n");
        // The disk is filled only after the earlier file is written, which needs room itself.
        QVERIFY(mount.fill());

        checkRefused(exportAnsi(path, ArtLines(std::size_t(lineCount), 4)), path, kKept);
        QCOMPARE(fileBytes(path), QByteArray("earlier export\n"));
        QCOMPARE(folderEntries(disk),
                 (QStringList{QStringLiteral("art.ans"), QStringLiteral("filler")}));
    }

    // A folder, a device or a pipe is no file to replace.
    void targetThatIsNoFile() {
        const QString folder = at(QStringLiteral("a folder.ans"));
        QVERIFY(QDir().mkpath(folder));
        // The path exists, but as a folder, so the message must not speak of a file that was kept.
        checkRefused(exportAnsi(folder, ArtLines(3, 4)), folder, kNothing);
        QVERIFY(QFileInfo(folder).isDir());
    }

    // File modes mean nothing to root, so as root these run again as another account.
    void unwritable_data() {
        QTest::addColumn<bool>("existing");
        QTest::newRow("read-only folder, file there") << true;
        QTest::newRow("read-only folder, no file yet") << false;
    }
    void unwritable() {
        QFETCH(bool, existing);
        if (::geteuid() == 0) {
            rerunAsOtherUser("TestExporter");
            return;
        }
        const QString folder = at(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/art.ans");
        if (existing)
            writeBytes(path, "earlier export\n");
        // Without write permission no entry can be created, renamed or removed in the folder. Read
        // and execute stay, so the checks below can still list it and open the file.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        checkRefused(exportAnsi(path, ArtLines(3, 4)), path, existing ? kKept : kNothing);
        QCOMPARE(fileBytes(path),
                 existing ? QByteArray("earlier export\n") : QByteArray("<unreadable>"));
        QCOMPARE(folderEntries(folder),
                 existing ? QStringList{QStringLiteral("art.ans")} : QStringList{});
        // Write permission is given back because the folder's entries could not be deleted without
        // it.
        QVERIFY(
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
};

QTEST_MAIN(TestExporter)
#include "tst_exporter.moc"
