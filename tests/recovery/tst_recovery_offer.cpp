/*
 * Checks the dialogue at start that goes through claimed leftovers, newest first, and asks what to
 * do with each readable one. The answers come from a callback, so no window is needed, and a
 * second callback collects messages. Recover ends the questions and returns the copy with its
 * claim, Discard deletes the file, and Later leaves it for another start. Damaged copies are set
 * aside without a question and told of in a single message.
 */
#include "recovery/recovery_offer.h"

#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QtTest>

using namespace vextil;
using vextil::testing::putFile;

namespace {

constexpr std::int64_t kMax = 1 << 20;

} // namespace

class TestRecoveryOffer : public QObject {
    Q_OBJECT

    testing::TempFolder tmp_;
    QString folder_;

    // A leftover copy as a dead program leaves it, taken `ageSecs` ago.
    QString leave(const QString& name, const std::string& text, int ageSecs) {
        const QString path = folder_ + QLatin1Char('/') + name;
        recovery::RecoveryCopy c;
        c.text = text;
        c.taken = QDateTime::currentDateTime().addSecs(-ageSecs);
        putFile(path, QByteArray::fromStdString(recovery::encodeRecoveryCopy(c)));
        QFile f(path);
        // Opened for reading and writing so that the copy is not truncated. Its file time is then
        // set to the time inside it, because leftovers are ordered by file time.
        f.open(QIODevice::ReadWrite);
        f.setFileTime(c.taken, QFileDevice::FileModificationTime);
        return path;
    }

private Q_SLOTS:
    void init() {
        // The test methods and their rows share one temporary folder, so a new subfolder keeps the
        // leftovers of one out of the next.
        folder_ = tmp_.at(QStringLiteral("state-%1").arg(QDateTime::currentMSecsSinceEpoch()));
        QDir().mkpath(folder_);
    }

    void questionNamesTheDocumentAndTheTime_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("named");
        QTest::newRow("never saved") << QString() << QStringLiteral("Untitled");
        QTest::newRow("from a file")
            << QStringLiteral("/home/me/art.txt") << QStringLiteral("/home/me/art.txt");
    }
    void questionNamesTheDocumentAndTheTime() {
        QFETCH(QString, source);
        QFETCH(QString, named);
        recovery::RecoveryCopy copy;
        copy.taken = QDateTime(QDate(2026, 12, 22), QTime(10, 45));
        copy.sourcePath = source;
        // The two-argument form of arg fills both places in one pass, so a percent sign in a path
        // is not taken for a place marker. The time is formatted by the same locale call, since
        // its look depends on the user's settings.
        QCOMPARE(recovery::recoveryQuestion(copy),
                 QStringLiteral("Recover the unsaved text of “%1” from %2?")
                     .arg(named, QLocale().toString(copy.taken, QLocale::ShortFormat)));
    }

    // In `stay`, a.vxr stands for the older copy and b.vxr for the newer.
    void choices_data() {
        QTest::addColumn<QList<int>>("answers"); // for the newest, then the older copy
        QTest::addColumn<QString>("recovered");
        QTest::addColumn<int>("asked");
        QTest::addColumn<QStringList>("stay"); // copies left in the folder
        // Recovering ends the questions, so the older copy is not asked about, and both files
        // remain.
        QTest::newRow("recover the newest") << QList<int>{int(recovery::RecoveryChoice::Recover)}
                                            << "new" << 1 << QStringList{"a.vxr", "b.vxr"};
        QTest::newRow("discard, then recover") << QList<int>{int(recovery::RecoveryChoice::Discard),
                                                             int(recovery::RecoveryChoice::Recover)}
                                               << "old" << 2 << QStringList{"a.vxr"};
        // The newer copy is kept and the older deleted. Nothing is recovered, so the offer holds
        // no copy.
        QTest::newRow("later, then discard") << QList<int>{int(recovery::RecoveryChoice::Later),
                                                           int(recovery::RecoveryChoice::Discard)}
                                             << "" << 2 << QStringList{"b.vxr"};
    }
    void choices() {
        QFETCH(QList<int>, answers);
        QFETCH(QString, recovered);
        QFETCH(int, asked);
        QFETCH(QStringList, stay);
        leave(QStringLiteral("recovery-1-1.vxr"), "old", 600);
        leave(QStringLiteral("recovery-2-2.vxr"), "new", 60);
        recovery::RecoverySession session(folder_);
        QStringList questions;
        QStringList told;
        recovery::RecoveryOffer offer = recovery::offerLeftovers(
            session.claimLeftovers(), kMax,
            [&](const recovery::RecoveryCopy& c) {
                questions << QString::fromStdString(c.text);
                // The number of questions so far picks the answer: the first question takes entry
                // 0, the second entry 1.
                return recovery::RecoveryChoice(answers.at(questions.size() - 1));
            },
            [&](const QString& m) { told << m; });
        QCOMPARE(questions.size(), asked);
        QCOMPARE(told, QStringList());
        QCOMPARE(offer.copy ? QString::fromStdString(offer.copy->text) : QString(), recovered);
        // The recovered copy is still there, held, until the caller has the text safe.
        QStringList left;
        for (const QString& name : QDir(folder_).entryList({"recovery-*.vxr"}, QDir::Files))
            left << (name == QLatin1String("recovery-1-1.vxr") ? "a.vxr" : "b.vxr");
        QCOMPARE(left, stay);
        if (offer.from) {
            recovery::RecoverySession other(folder_);
            // The offer still holds the recovered copy, so another session gets the rest: one of
            // two in the first row, none of one in the second. A copy that was not asked about is
            // free again although the first session is still open.
            QCOMPARE(other.claimLeftovers().size(), std::size_t(left.size() - 1));
        }
    }

    // However many copies are damaged, one message tells of them all, and every good copy is
    // still offered.
    void damagedCopiesAreSetAsideAndTold_data() {
        QTest::addColumn<int>("damaged");
        QTest::addColumn<bool>("withGood");
        QTest::newRow("one, beside a good one") << 1 << true;
        QTest::newRow("two") << 2 << false;
        QTest::newRow("thirty, beside a good one") << 30 << true;
    }
    void damagedCopiesAreSetAsideAndTold() {
        QFETCH(int, damaged);
        QFETCH(bool, withGood);
        QStringList bad;
        for (int i = 0; i < damaged; ++i) {
            bad << folder_ + QStringLiteral("/recovery-3-%1.vxr").arg(i);
            QVERIFY(putFile(bad.back(), "not a copy"));
        }
        const QString good =
            withGood ? leave(QStringLiteral("recovery-4-4.vxr"), "fine", 3600) : QString();
        recovery::RecoverySession session(folder_);
        QStringList told;
        int asked = 0;
        recovery::RecoveryOffer offer = recovery::offerLeftovers(
            session.claimLeftovers(), kMax,
            [&](const recovery::RecoveryCopy&) {
                ++asked;
                return recovery::RecoveryChoice::Later;
            },
            [&](const QString& m) { told << m; });
        // A damaged copy raises no question, so the count depends on the good one alone.
        QCOMPARE(asked, withGood ? 1 : 0);
        QCOMPARE(told.size(), 1);
        if (damaged == 1) {
            // Only the start is compared, since the name it was set aside under goes on after the
            // last part shown here.
            QVERIFY(told.front().startsWith(
                QStringLiteral("The recovery file %1 is damaged or cannot be read; it was set "
                               "aside as %1.damaged-")
                    .arg(bad.front())));
        } else {
            QVERIFY(told.front().startsWith(
                QStringLiteral("%1 recovery files in %2 are damaged").arg(damaged).arg(folder_)));
            // The first line gives the count and the folder; the lines after it hold one original
            // file name each.
            const QStringList lines = told.front().split(QLatin1Char('\n')).mid(1);
            QStringList names;
            for (const QString& path : bad)
                names << QFileInfo(path).fileName();
            // Compared as sets because the damaged files are written at nearly the same time,
            // which leaves their order open.
            QCOMPARE(QSet<QString>(lines.begin(), lines.end()),
                     QSet<QString>(names.begin(), names.end()));
        }
        for (const QString& path : bad)
            QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(folder_).entryList({"*.damaged-*"}).size(), damaged);
        if (withGood)
            QVERIFY(QFile::exists(good));
        // The good copy was answered with Later, so it stays on disk and is not part of the offer.
        QVERIFY(!offer.copy);
    }
};

QTEST_GUILESS_MAIN(TestRecoveryOffer)
#include "tst_recovery_offer.moc"
