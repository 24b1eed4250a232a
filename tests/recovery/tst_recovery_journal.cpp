/*
 * Checks when a changed document is copied to disk and that the writes and removals keep their
 * order. A change only marks a copy as due; the journal asks its callback for the text once typing
 * pauses, or after a longest wait if it does not, and hands it to a writer. Its signals report the
 * outcome, and waitForWriter or destruction waits for work still under way. The callback counts
 * its calls, so the tests can tell a noted change from a copy that was taken.
 */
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
    recovery::RecoverySource take() {
        ++taken;
        recovery::RecoverySource c;
        c.text = textbuf::TextSnapshot::of(text);
        c.taken = QDateTime::currentDateTime();
        c.sourcePath = QStringLiteral("/docs/art.txt");
        return c;
    }
};

// Reads through the real decoder, so a file that is cut short or altered gives nullopt and not a
// partial text.
std::optional<recovery::RecoveryCopy> onDisk(const QString& path) {
    const QByteArray b = fileBytes(path);
    return recovery::decodeRecoveryCopy(std::string_view(b.constData(), std::size_t(b.size())),
                                        1 << 20);
}

} // namespace

class TestRecoveryJournal : public QObject {
    Q_OBJECT

    testing::TempFolder tmp_;
    Document doc_;
    // Declared last and so destroyed first, while the document and the folder that it uses still
    // exist.
    std::unique_ptr<recovery::RecoveryJournal> journal_;

    QString path() const { return tmp_.at(QStringLiteral("recovery-1-1.vxr")); }

private Q_SLOTS:
    void init() {
        // The folder is shared by the test methods, so a copy from the one before has to go. The
        // limit of 1000 bytes is what aTextPastTheLimitKeepsTheLastCopyThatFitted counts on.
        QFile::remove(path());
        doc_ = Document{};
        journal_ = std::make_unique<recovery::RecoveryJournal>(path(), 1000,
                                                               [this] { return doc_.take(); });
    }
    // Destroying the journal finishes its writes, so none can land after the next init has removed
    // the file.
    void cleanup() { journal_.reset(); }

    // The first interval is the pause and the second the longest wait during steady changes. The
    // second is a minute here, so that the pause alone can start the copy.
    void manyChangesGiveOneCopyAfterThePause() {
        QSignalSpy written(journal_.get(), &recovery::RecoveryJournal::copyWritten);
        // A pause long enough that no stall of a busy machine ends it inside the loop.
        journal_->setIntervals(1000, 60000);
        for (int i = 0; i < 200; ++i) {
            doc_.text += 'a';
            journal_->documentChanged();
            // Lets due timers fire; without it a journal that copied at every key would go
            // unnoticed.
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
        QSignalSpy written(journal_.get(), &recovery::RecoveryJournal::copyWritten);
        // The pause never comes: changes every 10 ms, a pause of a minute.
        journal_->setIntervals(60000, 100);
        QTimer typist;
        connect(&typist, &QTimer::timeout, this, [this] {
            doc_.text += 'b';
            journal_->documentChanged();
        });
        typist.start(10);
        // Two copies are awaited to show that the longest wait starts again after the first. The
        // text on disk depends on timing, so below it is only checked for not being empty.
        QTRY_VERIFY_WITH_TIMEOUT(written.size() >= 2, 5000);
        typist.stop();
        const auto copy = onDisk(path());
        QVERIFY(copy);
        QVERIFY(!copy->text.empty());
    }

    // Typing that never pauses long enough, in any rhythm, still has its copy: every change is
    // on disk within five seconds, with the journal's own intervals.
    void steadyTypingIsCopiedWithinFiveSeconds_data() {
        QTest::addColumn<QList<int>>("rhythm"); // milliseconds between keys, repeated
        QTest::newRow("a key every 100 ms") << QList<int>{100};
        QTest::newRow("bursts with short pauses") << QList<int>{50, 50, 50, 50, 50, 1500};
        QTest::newRow("a key just inside the pause") << QList<int>{1900};
    }
    // Notes when each key was typed, when each copy was taken and when it was written, all on one
    // clock. The copies are written in the order they were taken, so the same index in `takes` and
    // `writes` means the same copy.
    void steadyTypingIsCopiedWithinFiveSeconds() {
        QFETCH(QList<int>, rhythm);
        QElapsedTimer clock;
        std::vector<qint64> changes;
        std::vector<qint64> takes;
        std::vector<qint64> writes;
        journal_ = std::make_unique<recovery::RecoveryJournal>(path(), 1 << 20, [&] {
            takes.push_back(clock.elapsed());
            return doc_.take();
        });
        connect(journal_.get(), &recovery::RecoveryJournal::copyWritten, this,
                [&](bool ok) { writes.push_back(ok ? clock.elapsed() : -1); });
        QTimer typist;
        typist.setSingleShot(true);
        std::size_t beat = 0;
        connect(&typist, &QTimer::timeout, this, [&] {
            doc_.text += 'k';
            changes.push_back(clock.elapsed());
            journal_->documentChanged();
            // Restarts itself with the next delay in the row. For the bursts, beats 0 to 4 wait 50
            // ms, beat 5 waits 1500, and beat 6 is back at the first entry.
            typist.start(rhythm.at(int(beat++ % std::size_t(rhythm.size()))));
        });
        clock.start();
        typist.start(0);
        QTRY_VERIFY_WITH_TIMEOUT(clock.elapsed() > 9000, 12000);
        typist.stop();
        // Once the counts agree, the lookup in `writes` below cannot run past its end.
        QTRY_COMPARE_WITH_TIMEOUT(writes.size(), takes.size(), 10000);
        QVERIFY(!takes.empty());
        // Each change goes out with the first copy taken after it.
        for (qint64 change : changes) {
            // Finds the first copy taken at or after the change. With copies taken at 4000 and
            // 8000, a change at 4100 belongs to the second, and its write must be done by 9100.
            const auto take = std::lower_bound(takes.begin(), takes.end(), change);
            if (take == takes.end())
                continue; // typed after the last copy was taken; the pause writes it
            const qint64 written = writes.at(std::size_t(take - takes.begin()));
            QVERIFY(written >= 0);
            QVERIFY2(
                written - change <= 5000,
                qPrintable(
                    QStringLiteral("a change at %1 ms on disk at %2 ms").arg(change).arg(written)));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!journal_->isDue(), 10000);
        // Not being due means that the last text was taken, not that it has reached the disk.
        journal_->waitForWriter();
        QCOMPARE(onDisk(path())->text, doc_.text);
    }

    void cleanRemovesTheCopyAndCancelsWhatWasDue() {
        QSignalSpy written(journal_.get(), &recovery::RecoveryJournal::copyWritten);
        QSignalSpy removed(journal_.get(), &recovery::RecoveryJournal::copyRemoved);
        doc_.text = "unsaved";
        journal_->documentChanged();
        // Hands the copy over at once instead of waiting for the pause.
        journal_->writeDue();
        // Removal asked right behind the write still wins: the writer keeps the order.
        journal_->documentClean();
        QVERIFY(removed.wait(5000));
        QVERIFY(!QFile::exists(path()));
        journal_->setIntervals(20, 20);
        journal_->documentChanged();
        journal_->documentClean();
        QTest::qWait(100); // the pause that was cancelled has passed
        // The one call comes from writeDue above; the change made after it was cancelled before it
        // was taken.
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
        QSignalSpy written(journal_.get(), &recovery::RecoveryJournal::copyWritten);
        doc_.text = std::string(1000, 'x');
        journal_->documentChanged();
        journal_->writeDue();
        QVERIFY(written.wait(5000));
        // 1000 bytes just fit and 1001 do not. The refusal is signalled before writeDue returns,
        // which is why the second signal is checked without a wait, and the earlier file is left
        // as it was.
        doc_.text += 'y';
        journal_->documentChanged();
        journal_->writeDue();
        QCOMPARE(written.size(), 2);
        QCOMPARE(written.at(1).front().toBool(), false);
        journal_->waitForWriter();
        QCOMPARE(onDisk(path())->text, std::string(1000, 'x'));
    }

    void aFailedWriteIsReported() {
        QSignalSpy written(journal_.get(), &recovery::RecoveryJournal::copyWritten);
        // The folder does not exist and the journal does not create it, so the write itself fails.
        recovery::RecoveryJournal nowhere(tmp_.at(QStringLiteral("missing/folder/copy.vxr")), 1000,
                                          [this] { return doc_.take(); });
        QSignalSpy failed(&nowhere, &recovery::RecoveryJournal::copyWritten);
        nowhere.documentChanged();
        nowhere.writeDue();
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.front().front().toBool(), false);
    }

    void destroyingFinishesTheWrites() {
        doc_.text = "last words";
        journal_->documentChanged();
        journal_->writeDue();
        // No event loop runs after writeDue, so the destructor itself has to see the write
        // through.
        journal_.reset();
        QCOMPARE(onDisk(path())->text, std::string("last words"));
    }
};

QTEST_GUILESS_MAIN(TestRecoveryJournal)
#include "tst_recovery_journal.moc"
