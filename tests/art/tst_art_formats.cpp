#include "art_fixture.h"

#include "art/line_cache.h"
#include "irc/read_line.h"

#include <QtTest>

using namespace vextil;
using vextil::testing::ArtFixture;
using vextil::testing::rowText;

namespace {

void waitAllRead(ArtFixture& f) {
    QTRY_VERIFY_WITH_TIMEOUT(f.view().cache().allRead(), 10000);
}

} // namespace

// The art window reads the lines the editor holds: cut at the document's line break, each
// character of a UTF-8 document one cell, the codes taking none.
class TestArtFormats : public QObject {
    Q_OBJECT
private slots:
    void readsTheDocumentsLines_data() {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<int>("lineBreak");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("utf-8 lf") << QByteArray("\x03"
                                                "4,1\xE2\x96\x88\xE2\x96\x80\x02"
                                                "\xF0\x9F\x98\x80\n\r\xE2\x96\x91\n\n")
                                  << int(LineBreak::Lf)
                                  << QStringList{QStringLiteral("\u2588\u2580\U0001F600"),
                                                 QStringLiteral("M\u2591"), QString(), QString()};
        QTest::newRow("utf-8 crlf")
            << QByteArray("\xE2\x96\x84\n\xE2\x96\x84\r\nb") << int(LineBreak::CrLf)
            << QStringList{QStringLiteral("\u2584J\u2584"), QStringLiteral("b")};
    }
    void readsTheDocumentsLines() {
        QFETCH(QByteArray, doc);
        QFETCH(int, lineBreak);
        QFETCH(QStringList, rows);
        ArtFixture f;
        f.buffer->setText(doc.toStdString(), DocumentFormat{Encoding::Utf8, LineBreak(lineBreak)});
        waitAllRead(f);
        art::LineCache& cache = f.view().cache();
        QCOMPARE(cache.lineCount(), int(rows.size()));
        for (int i = 0; i < cache.lineCount(); ++i) {
            const std::string bytes = f.buffer->lineBytes(i);
            QCOMPARE(rowText(cache.shown(i).row), rows[i]);
            QCOMPARE(rowText(cache.shown(i).row),
                     rowText(irc::readLine(bytes, irc::Decoding::Utf8)));
            QCOMPARE(cache.marks(i) & art::MarkReadsAsUtf8, 0);
            // Each cell's bytes are those of its character in the line (a control code shows
            // as its letter).
            for (const irc::Cell& c : cache.shown(i).row) {
                const std::string one = bytes.substr(c.byteStart, c.byteLength);
                uint cp = QString::fromUtf8(one.data(), qsizetype(one.size())).toUcs4().value(0);
                if (cp < 0x20)
                    cp += 0x40;
                QCOMPARE(uint(c.ch), cp);
            }
        }
        // Behind the first block, and inside its bytes, the caret stands in the next cell.
        const irc::Cell& first = cache.shown(0).row.front();
        QCOMPARE(first.byteLength, 3u);
        QCOMPARE(art::columnOfByte(cache.shown(0), first.byteStart + 3), 1);
        QCOMPARE(art::columnOfByte(cache.shown(0), first.byteStart + 1), 0);
    }

    // A Windows-1252 document whose line reads as UTF-8 is marked; read as UTF-8 it is not.
    void reopeningChangesTheMarks() {
        ArtFixture f("\xDB\xB2 art\r\nplain");
        waitAllRead(f);
        QVERIFY(f.view().cache().marks(0) & art::MarkReadsAsUtf8);
        f.buffer->replaceText(f.buffer->text(), DocumentFormat{Encoding::Utf8, LineBreak::CrLf});
        waitAllRead(f);
        QCOMPARE(f.view().cache().marks(0) & art::MarkReadsAsUtf8, 0);
        QCOMPARE(rowText(f.view().cache().shown(0).row), QStringLiteral("\u06F2 art"));
        // Undo reads it the old way again.
        f.box->undo();
        waitAllRead(f);
        QVERIFY(f.view().cache().marks(0) & art::MarkReadsAsUtf8);
    }
};

QTEST_MAIN(TestArtFormats)
#include "tst_art_formats.moc"
