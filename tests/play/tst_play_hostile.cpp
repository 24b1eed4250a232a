// Plays against a server that misbehaves: what it sends may end the play, never the editor,
// and never makes the editor send a command with a CR, LF or NUL inside. Run with its memory
// capped, so that a line kept without bound ends the test instead of the machine.
#include "hostile_server.h"
#include "play/auto_pace.h"
#include "play_fixture.h"

#include <QtTest>
#include <algorithm>

using namespace vextil::play;
using namespace vextil::testing;

Q_DECLARE_METATYPE(vextil::testing::Mischief)

namespace {

// Bytes from a literal, NULs included.
template <std::size_t N> QByteArray raw(const char (&bytes)[N]) {
    return QByteArray(bytes, qsizetype(N - 1));
}

const std::vector<std::string> kArt{"\x03"
                                    "4one",
                                    "two", "\x02three", "four", "five"};

PlayTarget hostileTarget(const HostileServer& server) {
    PlayTarget t;
    t.host = QStringLiteral("127.0.0.1");
    t.port = server.port();
    t.tls = false;
    t.nick = "artist";
    t.channel = "#art";
    return t;
}

// The texts of the PRIVMSGs the server got, in order.
std::vector<std::string> played(const HostileServer& server) {
    std::vector<std::string> texts;
    for (const QByteArray& c : server.commands())
        for (const QByteArray start : {"PRIVMSG #art :", "PRIVMSG #art,artist :"})
            if (c.startsWith(start))
                texts.push_back(c.mid(start.size()).toStdString());
    return texts;
}

} // namespace

class TestPlayHostile : public QObject {
    Q_OBJECT
private slots:
    void serverMisbehaves_data() {
        QTest::addColumn<Mischief>("mischief");
        QTest::addColumn<int>("error"); // PlayError; None: the play is done
        QTest::addColumn<int>("pongs"); // PONGs the server must get, at least

        Mischief endless;
        endless.endlessLine = qint64(1) << 30;
        QTest::newRow("endless line") << endless << int(PlayError::ServerLineTooLong) << 0;

        Mischief flood;
        flood.pings = 20000;
        QTest::newRow("flood of PINGs") << flood << int(PlayError::None) << 20000;

        Mischief unread;
        unread.pings = 60000;
        unread.pingToken = QByteArray(400, 't');
        unread.stopReadingAtJoin = true;
        QTest::newRow("flood of PINGs, nothing read")
            << unread << int(PlayError::ServerNotReading) << 0;

        Mischief lf;
        lf.lineEnd = "\n";
        lf.afterJoin = "PING :lf\n";
        QTest::newRow("lines ended by LF alone") << lf << int(PlayError::None) << 1;

        Mischief cr;
        cr.lineEnd = "\r";
        cr.afterJoin = "PING :cr\r";
        QTest::newRow("lines ended by CR alone") << cr << int(PlayError::None) << 1;

        Mischief nul;
        nul.afterJoin =
            raw("PING :to\0ken\rPRIVMSG #art :hidden\r\n") + raw(":x NOTICE artist :a\0b\r\n");
        QTest::newRow("NUL and a lone CR in a PING") << nul << int(PlayError::None) << 1;

        Mischief numerics;
        numerics.beforeWelcome = ":hostile 001\r\n:hostile 1ab artist :x\r\n:hostile 1 x :y\r\n"
                                 ":hostile 0x1 x\r\n:hostile 99999 x\r\n:hostile 433\r\n"
                                 ":hostile 464x :no\r\n:hostile 00 :\r\n:hostile\r\n:\r\n@\r\n";
        numerics.afterJoin = ":hostile 001 other :again\r\n:hostile 432\r\n:hostile 464 :no\r\n"
                             ":hostile 474\r\n";
        QTest::newRow("bad numerics") << numerics << int(PlayError::None) << 0;

        Mischief midLine;
        midLine.afterJoin = ":hostile NOTICE artist :half a li";
        midLine.closeAfterJoin = true;
        QTest::newRow("closing mid-line") << midLine << int(PlayError::Closed) << 0;

        Mischief silent;
        silent.welcome = false;
        QTest::newRow("never answering") << silent << int(PlayError::Timeout) << 0;
    }
    void serverMisbehaves() {
        QFETCH(Mischief, mischief);
        QFETCH(int, error);
        QFETCH(int, pongs);
        HostileServer server(mischief);
        QVERIFY(server.listen());
        PlaySession session;
        SessionRecorder record(session);
        PlayOptions options = fastOptions(20);
        options.timeoutMs = 3000;
        const auto outcome = record.playToEnd(hostileTarget(server), kArt, options);
        QVERIFY(outcome);
        QCOMPARE(int(outcome->error), error);
        QCOMPARE(int(outcome->kind),
                 int(error == int(PlayError::None) ? EndKind::Done : EndKind::Error));
        if (error == int(PlayError::None)) {
            QTRY_COMPARE_WITH_TIMEOUT(played(server), kArt, 5000);
        } else {
            QVERIFY(outcome->canResume || outcome->arrived == outcome->total);
            QVERIFY2(record.log.join(u'\n').contains(describe(*outcome).section(u'\n', 0, 0)),
                     qPrintable(record.log.join(u'\n')));
        }
        QTRY_VERIFY_WITH_TIMEOUT(server.count("PONG ") >= pongs, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(server.clientGone(), 10000);
        // Whatever the server sent, every command went out whole: nothing in it that would
        // end it early or start another.
        for (const QByteArray& command : server.commands()) {
            QVERIFY2(!command.contains('\r') && !command.contains('\0'), command.toHex().data());
            QVERIFY2(!command.startsWith("PRIVMSG") || command.startsWith("PRIVMSG #art :") ||
                         command.startsWith("PRIVMSG #art,artist :"),
                     command.data());
        }
        QCOMPARE(server.count("PRIVMSG #art :hidden"), 0);
        // The line past the bound was not read to its end.
        QVERIFY(server.endlessSent() < mischief.endlessLine || mischief.endlessLine == 0);
    }

    // At the automatic pace: a burst, then no more than a line a second from a server that
    // never says it took a line, and from one that says they come too fast (along with the
    // copies that would make room for more lines).
    void automaticPaceFollowsTheServer_data() {
        QTest::addColumn<Mischief>("mischief");
        QTest::addColumn<int>("slowFrom"); // the first line that must come a second after the last
        QTest::addColumn<int>("error");
        Mischief mute;
        mute.answerPings = false;
        QTest::newRow("no word at all") << mute << AutoPace::kWindow << int(PlayError::Timeout);
        Mischief flood;
        flood.echo = true;
        flood.noticeAfterLines = 3;
        QTest::newRow("flood notice") << flood << 4 << int(PlayError::None);
    }
    void automaticPaceFollowsTheServer() {
        QFETCH(Mischief, mischief);
        QFETCH(int, slowFrom);
        QFETCH(int, error);
        HostileServer server(mischief);
        QVERIFY(server.listen());
        PlaySession session;
        SessionRecorder record(session);
        PlayOptions options;
        options.timeoutMs = 3000;
        std::vector<std::string> art;
        for (int i = 1; i <= 7; ++i)
            art.push_back("line " + std::to_string(i));
        const auto outcome = record.playToEnd(hostileTarget(server), art, options);
        QVERIFY(outcome);
        QCOMPARE(int(outcome->error), error);
        QCOMPARE(played(server), art);
        // The server's clock and the session's share this process; a small margin for timers.
        const std::vector<qint64>& at = server.lineTimes();
        for (int i = slowFrom; i < int(at.size()); ++i)
            QVERIFY2(at[std::size_t(i)] - at[std::size_t(i - 1)] >= 1000 - 30,
                     qPrintable(QStringLiteral("lines %1 and %2 came %3 ms apart")
                                    .arg(i)
                                    .arg(i + 1)
                                    .arg(at[std::size_t(i)] - at[std::size_t(i - 1)])));
        // The burst goes at once. Each gap on its own, as the whole run's length depends on the
        // machine's load.
        for (int i = 1; i < std::min(slowFrom, int(at.size())); ++i)
            QVERIFY2(at[std::size_t(i)] - at[std::size_t(i - 1)] < 1000 - 30,
                     qPrintable(QStringLiteral("lines %1 and %2 came %3 ms apart")
                                    .arg(i)
                                    .arg(i + 1)
                                    .arg(at[std::size_t(i)] - at[std::size_t(i - 1)])));
    }

    // A server that confirms at once gets the lines as fast as it confirms them: with the gap
    // kept while nothing is confirmed set far past every wait here, only confirmations can
    // release the lines after the burst, the first of them arriving while that gap runs. And
    // no line goes before the server confirmed enough of those before it to leave it room in
    // the window.
    void confirmationsReleaseTheLines_data() {
        QTest::addColumn<Mischief>("mischief");
        QTest::newRow("PONGs") << Mischief();
        Mischief copies;
        copies.echo = true;
        QTest::newRow("copies of the lines") << copies;
    }
    void confirmationsReleaseTheLines() {
        QFETCH(Mischief, mischief);
        HostileServer server(mischief);
        QVERIFY(server.listen());
        PlaySession session;
        SessionRecorder record(session);
        PlayOptions options;
        options.timeoutMs = 3000;
        options.unconfirmedGapMs = 10 * 60 * 1000;
        std::vector<std::string> art;
        for (int i = 1; i <= 3 * AutoPace::kWindow; ++i)
            art.push_back("line " + std::to_string(i));
        const auto outcome = record.playToEnd(hostileTarget(server), art, options);
        QVERIFY(outcome);
        QCOMPARE(int(outcome->kind), int(EndKind::Done));
        QCOMPARE(played(server), art);
        const std::vector<int>& confirmed = server.confirmedBeforeLines();
        for (int i = AutoPace::kWindow; i < int(confirmed.size()); ++i)
            QVERIFY2(confirmed[std::size_t(i)] >= i + 1 - AutoPace::kWindow,
                     qPrintable(QStringLiteral("line %1 came when %2 were confirmed")
                                    .arg(i + 1)
                                    .arg(confirmed[std::size_t(i)])));
    }

    // After a connection is lost, only the lines the server confirmed count as arrived; on a
    // connection kept from an earlier play, that play's confirmed lines are not this one's.
    void lostConnectionCountsOnlyConfirmedLines_data() {
        QTest::addColumn<Mischief>("mischief");
        QTest::addColumn<int>("earlierLines"); // played first on the same connection
        Mischief first;
        first.closeAtLine = 7;
        QTest::newRow("first play") << first << 0;
        Mischief kept;
        kept.closeAtLine = 5 + 7;
        QTest::newRow("second play on a kept connection") << kept << 5;
        Mischief copies;
        copies.echo = true;
        copies.closeAtLine = 5 + 7;
        QTest::newRow("second play, copies of the lines") << copies << 5;
    }
    void lostConnectionCountsOnlyConfirmedLines() {
        QFETCH(Mischief, mischief);
        QFETCH(int, earlierLines);
        HostileServer server(mischief);
        QVERIFY(server.listen());
        PlaySession session;
        SessionRecorder record(session);
        PlayOptions options;
        options.timeoutMs = 3000;
        options.stayConnected = true;
        auto lines = [](int count, const std::string& name) {
            std::vector<std::string> art;
            for (int i = 1; i <= count; ++i)
                art.push_back(name + " " + std::to_string(i));
            return art;
        };
        if (earlierLines > 0) {
            const auto earlier =
                record.playToEnd(hostileTarget(server), lines(earlierLines, "earlier"), options);
            QVERIFY(earlier);
            QCOMPARE(int(earlier->kind), int(EndKind::Done));
            QCOMPARE(session.state(), PlaySession::State::Ready);
        }
        const auto outcome = record.playToEnd(hostileTarget(server), lines(12, "line"), options);
        QVERIFY(outcome);
        QCOMPARE(int(outcome->kind), int(EndKind::Error));
        QVERIFY(outcome->canResume);
        // What the server had confirmed of this play's lines when it closed.
        const int confirmedHere = std::max(0, server.confirmed() - earlierLines);
        QCOMPARE(outcome->arrived, confirmedHere);
        QCOMPARE(outcome->nextLineNumber, confirmedHere + 1);
    }

    // The PONG answers with the PING's token, less the bytes no command may hold.
    void pongCarriesTheTokenWithoutBreaks() {
        Mischief nul;
        nul.afterJoin = raw("PING :to\0ken\r\nPING :a b\r\n");
        HostileServer server(nul);
        QVERIFY(server.listen());
        PlaySession session;
        SessionRecorder record(session);
        QVERIFY(record.playToEnd(hostileTarget(server), kArt, fastOptions(20)));
        QTRY_VERIFY_WITH_TIMEOUT(server.count("PONG ") >= 2, 5000);
        QList<QByteArray> pongs;
        for (const QByteArray& c : server.commands())
            if (c.startsWith("PONG "))
                pongs << c;
        QCOMPARE(pongs.mid(0, 2), (QList<QByteArray>{"PONG :token", "PONG :a b"}));
    }
};

QTEST_GUILESS_MAIN(TestPlayHostile)
#include "tst_play_hostile.moc"
