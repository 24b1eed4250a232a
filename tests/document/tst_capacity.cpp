/*
 * Pins the size limits of a document at the exact byte where each verdict turns. Three rules are
 * held together: which edits are admitted, which files open and which documents may be saved. The
 * tests call the capacity functions with sizes a few bytes either side of kDocumentBytes, then
 * check that the rules fit each other and that the user messages quote the same number.
 */
#include "document/capacity.h"

#include <QtTest>

#include <string>

using namespace vextil;
using document::capacity::kDocumentBytes;

class TestCapacity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void edits_data() {
        QTest::addColumn<qint64>("before");
        QTest::addColumn<qint64>("after");
        QTest::addColumn<bool>("admitted");
        const qint64 c = kDocumentBytes;
        // An edit passes if its result is within the capacity or no longer than before, so an
        // oversized document can still shrink: c + 2 to c + 1 passes, c + 1 to c + 2 does not.
        QTest::newRow("up to the capacity") << c - 1 << c << true;
        QTest::newRow("one byte past it") << c << c + 1 << false;
        QTest::newRow("from empty to past it") << qint64(0) << c + 1 << false;
        QTest::newRow("shorter, past it") << c + 2 << c + 1 << true;
        QTest::newRow("as long, past it") << c + 2 << c + 2 << true;
        QTest::newRow("longer, past it") << c + 1 << c + 2 << false;
    }
    void edits() {
        QFETCH(qint64, before);
        QFETCH(qint64, after);
        QFETCH(bool, admitted);
        QCOMPARE(document::capacity::admitsEdit(before, after), admitted);
    }

    void files_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QByteArray>("end");
        QTest::addColumn<bool>("admitted");
        const qint64 c = kDocumentBytes;
        QTest::newRow("capacity, any end") << c << QByteArray("xx") << true;
        QTest::newRow("one past, any end") << c + 1 << QByteArray("xx") << false;
        // One final break is not counted: c + 2 bytes ending in CR LF leave c and pass, while the
        // same size ending in two LFs loses one byte, leaves c + 1 and is refused.
        QTest::newRow("one past, CR LF") << c + 1 << QByteArray("\r\n") << true;
        QTest::newRow("two past, CR LF") << c + 2 << QByteArray("\r\n") << true;
        QTest::newRow("two past, LF CR") << c + 2 << QByteArray("\n\r") << false;
        QTest::newRow("one past, LF") << c + 1 << QByteArray("x\n") << true;
        QTest::newRow("two past, LF only") << c + 2 << QByteArray("x\n") << false;
        QTest::newRow("two past, two LF") << c + 2 << QByteArray("\n\n") << false;
        QTest::newRow("three past, CR LF") << c + 3 << QByteArray("\r\n") << false;
    }
    void files() {
        QFETCH(qint64, size);
        QFETCH(QByteArray, end);
        QFETCH(bool, admitted);
        std::string bytes(static_cast<std::size_t>(size), 'a');
        // Overwrites the last two bytes and keeps the length, which needs ends of exactly two
        // bytes and a size of at least two.
        bytes.replace(bytes.size() - 2, 2, end.toStdString());
        QCOMPARE(document::capacity::admitsFile(bytes), admitted);
        QCOMPARE(
            document::capacity::admitsFileSize(size, document::capacity::finalBreakLength(bytes)),
            admitted);
    }

    // What a save writes of an admitted document opens again, with either line break, at every
    // size around the limit; and what opens can be edited down to a document that saves.
    void whatIsSavedOpensAgain_data() {
        QTest::addColumn<QByteArray>("lineBreak");
        QTest::addColumn<qint64>("document");
        const qint64 c = kDocumentBytes;
        for (const QByteArray& br : {QByteArray("\r\n"), QByteArray("\n")}) {
            const char* name = br.size() == 2 ? "CR LF" : "LF";
            // Five sizes for each break; the plus sign in the format gives row names such as "LF,
            // capacity +1".
            for (qint64 n = c - 2; n <= c + 2; ++n)
                QTest::addRow("%s, capacity %+lld", name, static_cast<long long>(n - c)) << br << n;
        }
    }
    void whatIsSavedOpensAgain() {
        QFETCH(QByteArray, lineBreak);
        QFETCH(qint64, document);
        const bool saves = document::capacity::admitsSave(document);
        QCOMPARE(saves, document <= kDocumentBytes);
        std::string saved(static_cast<std::size_t>(document), 'a');
        saved += lineBreak.toStdString();
        const bool opens = document::capacity::admitsFile(saved);
        // With c bytes and CR LF the saved file has c + 2, of which the break is not counted, so
        // it opens.
        if (saves)
            QCOMPARE(opens, true);
        // Opened, the file is the document, its final break included: it can be cut down.
        if (opens)
            QCOMPARE(document::capacity::admitsEdit(qint64(saved.size()), kDocumentBytes), true);
    }

    void largestFile() {
        QCOMPARE(document::capacity::kFileBytes, kDocumentBytes + 2);
        QVERIFY(document::capacity::admitsFileSize(document::capacity::kFileBytes, 2));
        QVERIFY(!document::capacity::admitsFileSize(document::capacity::kFileBytes + 1, 2));
        // A file of this size needs a two-byte break to open; with a one-byte break c + 1 bytes
        // remain.
        QVERIFY(!document::capacity::admitsFileSize(document::capacity::kFileBytes, 1));
    }

    // The messages name the capacity as it is.
    void messagesNameTheCapacity() {
        // The locale is named so that the digits are grouped by commas whatever the system's
        // settings.
        const QString bytes = QLocale(QLocale::English).toString(kDocumentBytes);
        QCOMPARE(bytes, QStringLiteral("8,388,608"));
        QVERIFY(QString::fromLatin1(document::capacity::kTooLargeMessage).contains(bytes));
        QVERIFY(QString::fromLatin1(document::capacity::kSaveTooLargeMessage).contains(bytes));
    }
};

QTEST_GUILESS_MAIN(TestCapacity)
#include "tst_capacity.moc"
