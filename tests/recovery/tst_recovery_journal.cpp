#include "recovery/recovery_journal.h"

#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

using namespace vextil;
using vextil::testing::fileBytes;

namespace {

// The document as the journal sees it: a text, and how often it was asked for.
struct Document {
    std::string text;
    int taken = 0;
    RecoveryCopy take() {
        ++taken;
        RecoveryCopy c;
        c.text = text;
        c.taken = QDateTime::currentDateTime();
        c.sourcePath = QStringLiteral("/docs/art.txt");
        return c;
    }
};

std::optional<RecoveryCopy> onDisk(const QString& path) {
    const QByteArray b = fileBytes(path);
    return decodeRecoveryCopy(std::string_view(b.constData(), std::size_t(b.size())), 1 << 20);
}

} // namespace

class TestRecoveryJournal : public QObject {
    Q_OBJECT

    testing::TempFolder tmp_;
    Document doc_;
    std::unique_ptr<RecoveryJournal> journal_;

    QString path() const { return tmp_.at(QStringLiteral("recovery-1-1.vxr")); }

private Q_SLOTS:
    void init() {
        QFile::remove(path());
        doc_ = Document{};
        journal_ = std::make_unique<RecoveryJournal>(path(), 1000, [this] { return doc_.take(); });
    }
    void cleanup() { journal_.reset(); }

    void manyChangesGiveOneCopyAfterThePause() {
        QSignalSpy written(journal_.get(), &RecoveryJournal::copyWritten);
        // A pause long enough that no stall of a busy machine ends it inside the loop.
        journal_->setIntervals(1000, 60000);
        for (int i = 0; i < 200; ++i) {
            doc_.text += 'a';
            journal_->documentChanged();
            QCoreApplication::processEvents();
        }
        // Nothing is taken while the changes come: not one copy per key.
        QCOMPARE(doc_.taken, 0);
        QVERIFY(written.wait(5000));
        QCOMPARE(written.size(), 1);
        QCOMPARE(written.front().front().toBool(), true);
        QCOMPARE(doc_.taken, 1);
        const auto copy = onDisk(path());
        QVERIFY(copy);
        QCOMPARE(copy->text, std::string(200, 'a'));
        QCOMPARE(copy->sourcePath, QStringLiteral("/docs/art.txt"));
        QVERIFY(!journal_->isDue());
    }

    void longEditsAreCopiedWithoutAPause() {
        QSignalSpy written(journal_.get(), &RecoveryJournal::copyWritten);
        // The pause never comes: changes every 10 ms, a pause of a minute.
        journal_->setIntervals(60000, 100);
        QTimer typist;
        connect(&typist, &QTimer::timeout, this, [this] {
            doc_.text += 'b';
            journal_->documentChanged();
        });
        typist.start(10);
        QTRY_VERIFY_WITH_TIMEOUT(written.size() >= 2, 5000);
        typist.stop();
        const auto copy = onDisk(path());
        QVERIFY(copy);
        QVERIFY(!copy->text.empty());
    }

    void cleanRemovesTheCopyAndCancelsWhatWasDue() {
        QSignalSpy written(journal_.get(), &RecoveryJournal::copyWritten);
        QSignalSpy removed(journal_.get(), &RecoveryJournal::copyRemoved);
        doc_.text = "unsaved";
        journal_->documentChanged();
        journal_->writeDue();
        // Removal asked right behind the write still wins: the writer keeps the order.
        journal_->documentClean();
        QVERIFY(removed.wait(5000));
        QVERIFY(!QFile::exists(path()));
        journal_->setIntervals(20, 20);
        journal_->documentChanged();
        journal_->documentClean();
        QTest::qWait(100); // the pause that was cancelled has passed
        QCOMPARE(doc_.taken, 1);
        QVERIFY(!QFile::exists(path()));
    }

    void nothingDueNothingWritten() {
        journal_->writeDue();
        journal_->waitForWriter();
        QCOMPARE(doc_.taken, 0);
        QVERIFY(!QFile::exists(path()));
    }

    void aTextPastTheLimitKeepsTheLastCopyThatFitted() {
        QSignalSpy written(journal_.get(), &RecoveryJournal::copyWritten);
        doc_.text = std::string(1000, 'x');
        journal_->documentChanged();
        journal_->writeDue();
        QVERIFY(written.wait(5000));
        doc_.text += 'y';
        journal_->documentChanged();
        journal_->writeDue();
        QCOMPARE(written.size(), 2);
        QCOMPARE(written.at(1).front().toBool(), false);
        journal_->waitForWriter();
        QCOMPARE(onDisk(path())->text, std::string(1000, 'x'));
    }

    void aFailedWriteIsReported() {
        QSignalSpy written(journal_.get(), &RecoveryJournal::copyWritten);
        RecoveryJournal nowhere(tmp_.at(QStringLiteral("missing/folder/copy.vxr")), 1000,
                                [this] { return doc_.take(); });
        QSignalSpy failed(&nowhere, &RecoveryJournal::copyWritten);
        nowhere.documentChanged();
        nowhere.writeDue();
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.front().front().toBool(), false);
    }

    void destroyingFinishesTheWrites() {
        doc_.text = "last words";
        journal_->documentChanged();
        journal_->writeDue();
        journal_.reset();
        QCOMPARE(onDisk(path())->text, std::string("last words"));
    }
};

QTEST_GUILESS_MAIN(TestRecoveryJournal)
#include "tst_recovery_journal.moc"
