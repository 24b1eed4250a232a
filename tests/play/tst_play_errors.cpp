// Plays that cannot go ahead or end early, against a real ngircd on loopback: refusals before
// anything is sent, nick in use, a moderated channel, a server that dies mid-play, a refused
// connection, an untrusted certificate, the server password.
#include "play/sender_limit.h"
#include "play_fixture.h"

#include <QSslSocket>
#include <QtTest>

using namespace vextil::play;
using namespace vextil::testing;

// addColumn and QFETCH work through Qt's meta types, so a std::string column needs this
// declaration, outside any namespace. The refused lines are kept as std::string because they are
// raw bytes with lone CR or LF in them.
Q_DECLARE_METATYPE(std::string)

namespace {

std::vector<std::string> countedLines(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i)
        lines.push_back("\x03" + std::to_string(i % 16) + "line " + std::to_string(i));
    return lines;
}

// Did the player (nick `nick`) ever show itself in the channel?
bool playerJoined(const IrcObserver& observer, const QByteArray& nick = "artist") {
    // The '!' after the nick keeps "artist" from matching "artist_". Only lines already received
    // are searched, so a false result means something only after a later event has been seen.
    for (const QByteArray& line : observer.lines())
        if (line.startsWith(':' + nick + '!') && line.contains(" JOIN "))
            return true;
    return false;
}

// Accepts a QUIT with whatever message, and tells only what the observer has received so far, so
// callers wait on it with a timeout.
bool playerQuit(const IrcObserver& observer, const QByteArray& nick = "artist") {
    for (const QByteArray& line : observer.lines())
        if (line.startsWith(':' + nick + '!') && line.contains(" QUIT "))
            return true;
    return false;
}

} // namespace

// Tests share no members: each one builds its own session, and all but refusedConnection() their
// own server. The session is declared after the server and the recorder after the session, so they
// are destroyed in reverse and the server outlives the player's connection.
class TestPlayErrors : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before every test function and again before every data row. A skip here
    // means that the row's test body is not run at all.
    void init() {
        if (!NgircdServer::available())
            QSKIP("ngircd or openssl is not installed");
    }

    // A line break inside a line, a command or a line too long for any prefix is refused
    // without connecting at all; every problem of the document is listed.
    void refusedWithoutConnecting_data() {
        QTest::addColumn<std::string>("bad");
        QTest::addColumn<QString>("reason");
        // Here and in the next row the text after the break is a command by itself: sent as it
        // stands, a server that ends a line there would read QUIT as an order from the player.
        QTest::newRow("lone LF") << std::string("art\nQUIT :gone") << QStringLiteral("lone LF");
        QTest::newRow("lone CR") << std::string("art\rQUIT") << QStringLiteral("lone CR");
        QTest::newRow("command") << std::string("/join #other") << QStringLiteral("/join");
        // An IRC message holds at most 512 bytes with its CR LF, so 600 bytes cannot fit however
        // short the sender's prefix is. That is why this can be refused before the real prefix is
        // known.
        QTest::newRow("too long for any host")
            << std::string(600, 'x') << QStringLiteral("is 600 bytes long");
    }
    void refusedWithoutConnecting() {
        QFETCH(std::string, bad);
        QFETCH(QString, reason);
        WatchedChannel irc;
        QVERIFY2(irc.open(), qPrintable(irc.error()));
        PlaySession session;
        SessionRecorder record(session);
        // The bad line stands between a good one and a second refused one. The problems must then
        // be numbers 2 and 3: checking goes on past the first problem, and "fine" is not reported.
        const auto outcome = record.playToEnd(targetOn(irc.server), {"fine", bad, "/kick watcher"});
        QVERIFY(outcome);
        QCOMPARE(int(outcome->kind), int(EndKind::Refused));
        QCOMPARE(outcome->arrived, 0);
        QCOMPARE(outcome->problems.size(), std::size_t(2));
        QCOMPARE(outcome->problems[0].number, 2);
        QCOMPARE(outcome->problems[1].number, 3);
        const QString text = describe(*outcome);
        QVERIFY2(text.contains(reason) && text.contains(QStringLiteral("/kick")), qPrintable(text));
        QCOMPARE(session.state(), PlaySession::State::Disconnected);
        // A later client's join proves the server has handled everything before it.
        IrcObserver later("later");
        QVERIFY(later.joinChannel(irc.server.host(), irc.server.port(), "#art"));
        QTRY_VERIFY_WITH_TIMEOUT(irc.watcher.saw(":later!"), 5000);
        QVERIFY(!playerJoined(irc.watcher));
        QVERIFY(irc.watcher.messages().empty());
    }

    // Too long for the real prefix (though not for every prefix): told after the join, before
    // any line goes out.
    void tooLongIsRefusedBeforeAnyLine() {
        WatchedChannel irc;
        QVERIFY2(irc.open(), qPrintable(irc.error()));
        PlaySession session;
        SessionRecorder record(session);
        // The server puts the sender's nick, user and host in front of what others receive, so the
        // room left for text depends on them. These values must match what ngircd shows for this
        // player, including the '~' before the user name.
        const std::size_t limit = playbackLimit("artist", "#art", "~vextil32", "127.0.0.1");
        // The second line is exactly at the limit and the third one byte over. If the limit were
        // off by one either way, the number of problems or the limit reported would no longer
        // match.
        const auto outcome = record.playToEnd(
            targetOn(irc.server), {"short", std::string(limit, 'x'), std::string(limit + 1, 'y')});
        QVERIFY(outcome);
        QCOMPARE(int(outcome->kind), int(EndKind::Refused));
        QCOMPARE(outcome->problems.size(), std::size_t(1));
        QCOMPARE(outcome->problems[0].number, 3);
        QCOMPARE(outcome->problems[0].limit, limit);
        // The watcher sees this QUIT only because the player had joined. It also comes after
        // anything the player could have sent, so the empty message list below is final.
        QTRY_VERIFY_WITH_TIMEOUT(playerQuit(irc.watcher), 5000);
        QVERIFY(irc.watcher.messages().empty());
    }

    // Nick taken: the nick with '_' appended, up to three times; then give up.
    void nickInUse_data() {
        QTest::addColumn<int>("taken"); // artist, artist_, ... already on the server
        QTest::addColumn<QByteArray>("expectedNick");
        QTest::newRow("once") << 1 << QByteArray("artist_");
        QTest::newRow("three times") << 3 << QByteArray("artist___");
        // An empty nick marks the row where the play must fail: artist, artist_, artist__ and
        // artist___ are all held, which uses up the first nick and the three retries.
        QTest::newRow("four times") << 4 << QByteArray();
    }
    void nickInUse() {
        QFETCH(int, taken);
        QFETCH(QByteArray, expectedNick);
        NgircdServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        std::vector<std::unique_ptr<IrcObserver>> holders;
        for (int i = 0; i < taken; ++i) {
            // QByteArray(i, '_') is i underscores, so i = 0 gives "artist" and i = 2 gives
            // "artist__". The vector keeps every observer alive to the end of the test, since a
            // nick is free again once its holder disconnects.
            holders.push_back(std::make_unique<IrcObserver>("artist" + QByteArray(i, '_')));
            QVERIFY2(holders.back()->joinChannel(server.host(), server.port(), "#art"),
                     qPrintable(holders.back()->error()));
        }
        // Every row takes at least one nick, so there is a first holder. It sits in #art and can
        // watch the play as well as block the nick.
        IrcObserver& observer = *holders.front();
        PlaySession session;
        SessionRecorder record(session);
        const auto outcome = record.playToEnd(targetOn(server), {"hello"});
        QVERIFY(outcome);
        // Nothing was sent in this case, so there is no message to wait for and the test ends
        // here. The play can still be resumed later, for instance when a nick is free.
        if (expectedNick.isEmpty()) {
            QCOMPARE(int(outcome->error), int(PlayError::NickInUse));
            QCOMPARE(outcome->arrived, 0);
            QVERIFY(outcome->canResume);
            return;
        }
        QCOMPARE(int(outcome->kind), int(EndKind::Done));
        QTRY_COMPARE_WITH_TIMEOUT(observer.messages().size(), std::size_t(1), 5000);
        QCOMPARE(observer.messages()[0].from, expectedNick);
    }

    // A channel the player may not join ends the play before any line, saying why.
    void joinRefused_data() {
        QTest::addColumn<QByteArray>("mode");
        // The error is stored as int, which Qt already knows as a meta type, and is compared as
        // int below.
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("said");
        QTest::newRow("banned") << QByteArray("+b artist!*@*") << int(PlayError::Banned)
                                << QStringLiteral("banned");
        QTest::newRow("invite only")
            << QByteArray("+i") << int(PlayError::InviteOnly) << QStringLiteral("invite only");
        QTest::newRow("key") << QByteArray("+k sesame") << int(PlayError::BadChannelKey)
                             << QStringLiteral("needs a key");
        // The watcher already fills the only place, so the player is one too many.
        QTest::newRow("full") << QByteArray("+l 1") << int(PlayError::ChannelFull)
                              << QStringLiteral("full");
    }
    void joinRefused() {
        QFETCH(QByteArray, mode);
        QFETCH(int, error);
        QFETCH(QString, said);
        WatchedChannel irc;
        QVERIFY2(irc.open(), qPrintable(irc.error()));
        // The mode must be in force before the play starts, or the player could get in first. Only
        // sign and letter are expected back: "+k sesame" is cut to "MODE #art +k", so the form in
        // which the argument comes back does not matter.
        QVERIFY(irc.watcher.sendRaw("MODE #art " + mode, "MODE #art " + mode.left(2)));
        PlaySession session;
        SessionRecorder record(session);
        const auto outcome = record.playToEnd(targetOn(irc.server), {"a"});
        QVERIFY(outcome);
        QCOMPARE(int(outcome->error), error);
        QCOMPARE(outcome->arrived, 0);
        QVERIFY2(describe(*outcome).contains(said), qPrintable(describe(*outcome)));
        QVERIFY(irc.watcher.messages().empty());
    }

    // Moderated mid-play: the refused lines end the play with the exact count of those that
    // arrived, even when many were on their way; once the channel is open again, resume sends
    // exactly the rest.
    void moderatedChannelThenResume_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("moderateAfter");
        // After two lines, eight remain at 250 ms each, about two seconds in which the mode can
        // take effect.
        QTest::newRow("paced") << 10 << 250 << 2;
        // At 1 ms a line, many of the 180 lines left may be written before the server handles the
        // mode. The play may even finish first, which the test accepts by skipping.
        QTest::newRow("many in flight") << 200 << 1 << 20;
    }
    void moderatedChannelThenResume() {
        QFETCH(int, lines);
        QFETCH(int, delay);
        QFETCH(int, moderateAfter);
        WatchedChannel irc; // the watcher is first in the channel, so its operator
        QVERIFY2(irc.open(), qPrintable(irc.error()));
        PlaySession session;
        SessionRecorder record(session);
        const std::vector<std::string> art = countedLines(lines);
        // Started with play() and not playToEnd(), because the test has to act while lines are
        // going out. record.next() below then waits for the outcome.
        session.play(targetOn(irc.server), numbered(art), fastOptions(delay));
        QTRY_VERIFY_WITH_TIMEOUT(int(irc.watcher.messages().size()) >= moderateAfter, 10000);
        QVERIFY(irc.watcher.sendRaw("MODE #art +m", "MODE #art +m"));
        const auto outcome = record.next();
        QVERIFY(outcome);
        if (outcome->kind == EndKind::Done)
            QSKIP("every line was through before the channel was moderated");
        QCOMPARE(int(outcome->error), int(PlayError::CannotSend));
        // Lines that were sent but refused must not be counted. A count of lines written would be
        // too high here, above all in the fast row.
        QCOMPARE(outcome->arrived, int(irc.watcher.messages().size()));
        QVERIFY(outcome->canResume);
        QCOMPARE(outcome->nextLineNumber, outcome->arrived + 1);
        QVERIFY2(describe(*outcome).contains(
                     QStringLiteral("%1 of %2 lines arrived").arg(outcome->arrived).arg(lines)),
                 qPrintable(describe(*outcome)));
        // Has to come before the resume, or the remaining lines would be refused again.
        QVERIFY(irc.watcher.sendRaw("MODE #art -m", "MODE #art -m"));
        const auto done = record.resumeToEnd(targetOn(irc.server));
        QVERIFY(done);
        QCOMPARE(int(done->kind), int(EndKind::Done));
        // The watcher stays in the channel through both parts, so its list holds the whole art. A
        // line repeated or left out where the two parts meet would show in the size or in the
        // comparison.
        QTRY_COMPARE_WITH_TIMEOUT(irc.watcher.messages().size(), art.size(), 10000);
        QCOMPARE(texts(irc.watcher), art);
    }

    // Kicked mid-play: the play ends with the kick's reason and the count of lines that came.
    void kickedMidPlay() {
        WatchedChannel irc;
        QVERIFY2(irc.open(), qPrintable(irc.error()));
        PlaySession session;
        SessionRecorder record(session);
        session.play(targetOn(irc.server), numbered(countedLines(10)), fastOptions(250));
        QTRY_VERIFY_WITH_TIMEOUT(irc.watcher.messages().size() >= 2, 10000);
        QVERIFY(irc.watcher.sendRaw("KICK #art artist :enough art", " KICK #art artist"));
        const auto outcome = record.next();
        QVERIFY(outcome);
        QCOMPARE(int(outcome->kind), int(EndKind::Error));
        QVERIFY2(outcome->detail.contains(QStringLiteral("enough art")),
                 qPrintable(outcome->detail));
        QCOMPARE(outcome->arrived, int(irc.watcher.messages().size()));
        QVERIFY(outcome->canResume);
        // The kick ends the connection too, not just the play, so a resume has to connect and join
        // anew.
        QCOMPARE(session.state(), PlaySession::State::Disconnected);
    }

    // The server dies after some lines: the play ends saying how many arrived; after the
    // server is back, resume sends exactly the rest.
    void serverClosesMidPlayThenResume() {
        NgircdServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        // Killing the server also cuts off this observer, so a second one is needed after the
        // restart. This one is kept because its messages are the first part of the final
        // comparison.
        auto before = std::make_unique<IrcObserver>("watcher");
        QVERIFY2(before->joinChannel(server.host(), server.port(), "#art"),
                 qPrintable(before->error()));
        PlaySession session;
        SessionRecorder record(session);
        const std::vector<std::string> lines = countedLines(8);
        // After the third line five remain at 300 ms each, about a second and a half in which to
        // kill the server mid-play.
        session.play(targetOn(server), numbered(lines), fastOptions(300));
        QTRY_VERIFY_WITH_TIMEOUT(before->messages().size() >= 3, 10000);
        server.kill();
        const auto outcome = record.next();
        QVERIFY(outcome);
        QCOMPARE(int(outcome->kind), int(EndKind::Error));
        QCOMPARE(int(outcome->error), int(PlayError::Closed));
        QCOMPARE(outcome->arrived, int(before->messages().size()));
        QVERIFY(outcome->canResume);
        QCOMPARE(session.state(), PlaySession::State::Disconnected);

        QVERIFY2(server.restart(), qPrintable(server.error()));
        IrcObserver after("watcher");
        // The new watcher must be in the channel before the resume, or it would miss the first of
        // the remaining lines.
        QVERIFY2(after.joinChannel(server.host(), server.port(), "#art"),
                 qPrintable(after.error()));
        const auto done = record.resumeToEnd(targetOn(server));
        QVERIFY(done);
        QCOMPARE(int(done->kind), int(EndKind::Done));
        // If 3 of the 8 lines arrived, the new watcher must get exactly 5. Joined to the first
        // watcher's 3, they must give the original list.
        const std::size_t rest = lines.size() - std::size_t(outcome->arrived);
        QTRY_COMPARE_WITH_TIMEOUT(after.messages().size(), rest, 10000);
        std::vector<std::string> all = texts(*before);
        const std::vector<std::string> second = texts(after);
        all.insert(all.end(), second.begin(), second.end());
        QCOMPARE(all, lines);
    }

    void refusedConnection() {
        PlaySession session;
        SessionRecorder record(session);
        // There is no server to take the target from, so it is filled in by hand. TLS is off, so
        // the failure comes from the plain TCP connect.
        PlayTarget target;
        target.host = QStringLiteral("127.0.0.1");
        target.port = portNobodyListensOn();
        target.tls = false;
        target.nick = "artist";
        target.channel = "#art";
        const auto outcome = record.playToEnd(target, {"a", "b"});
        QVERIFY(outcome);
        QCOMPARE(int(outcome->error), int(PlayError::ConnectionRefused));
        QCOMPARE(outcome->arrived, 0);
        QVERIFY(outcome->canResume);
        // Nothing arrived, so a resume would begin at the first line; numbers start at 1.
        QCOMPARE(outcome->nextLineNumber, 1);
        QVERIFY2(describe(*outcome).contains(QStringLiteral("refused the connection")),
                 qPrintable(describe(*outcome)));
    }

    // A self-signed certificate is not trusted; trusted for the session, the play goes
    // through; a new session asks again.
    void untrustedCertificate() {
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        NgircdOptions options;
        options.tls = true;
        WatchedChannel irc(options);
        QVERIFY2(irc.open(), qPrintable(irc.error()));
        // targetOn() is followed by setting both the TLS flag and the port, because the server has
        // a separate port for TLS. Changing only one of them would not reach the TLS listener
        // properly.
        PlayTarget target = targetOn(irc.server);
        target.tls = true;
        target.port = irc.server.tlsPort();

        PlaySession session;
        SessionRecorder record(session);
        const auto untrusted = record.playToEnd(target, {"over TLS"});
        QVERIFY(untrusted);
        QCOMPARE(int(untrusted->error), int(PlayError::Untrusted));
        QVERIFY(!untrusted->sslErrors.isEmpty());
        // Checks that the error carries the certificate this server really uses, so a user could
        // be shown the right one. If the file cannot be read, value(0) gives a null certificate
        // and the comparison fails without a crash.
        QCOMPARE(untrusted->sslErrors.front().certificate(),
                 QSslCertificate::fromPath(irc.server.certificatePath()).value(0));
        QVERIFY(untrusted->canResume);
        QVERIFY(!playerJoined(irc.watcher));

        // The trust is given for exactly the errors just reported, and before the resume, which
        // connects again and sends the one line still waiting.
        session.trustForThisSession(untrusted->sslErrors);
        const auto done = record.resumeToEnd(target);
        QVERIFY(done);
        QCOMPARE(int(done->kind), int(EndKind::Done));
        QTRY_COMPARE_WITH_TIMEOUT(texts(irc.watcher), std::vector<std::string>{"over TLS"}, 5000);

        // The trust belongs to the session object: a second session in the same process, with the
        // same target, must be refused again.
        PlaySession fresh;
        SessionRecorder freshRecord(fresh);
        const auto again = freshRecord.playToEnd(target, {"again"});
        QVERIFY(again);
        QCOMPARE(int(again->error), int(PlayError::Untrusted));
    }

    // The password opens the server; it is never in the log; a wrong one or none says so
    // (ngircd refuses both with ERROR alone and closes the connection).
    void serverPassword() {
        const std::string password = "pw-7Hq2-secret";
        NgircdOptions options;
        options.password = QString::fromStdString(password);
        WatchedChannel irc(options);
        QVERIFY2(irc.open(), qPrintable(irc.error()));

        PlayTarget target = targetOn(irc.server);
        // The empty string stands for giving no password. Each try gets a new session and
        // recorder, so its log holds nothing from the try before.
        for (const std::string refusedPassword : {"not-it", ""}) {
            PlaySession wrong;
            SessionRecorder wrongRecord(wrong);
            target.password = refusedPassword;
            const auto refused = wrongRecord.playToEnd(target, {"no"});
            QVERIFY(refused);
            QVERIFY2(refused->error == PlayError::WrongPassword,
                     qPrintable(wrongRecord.log.join(QLatin1Char('\n'))));
            QVERIFY(!wrongRecord.log.join(QLatin1Char('\n')).contains(QStringLiteral("not-it")));
        }

        PlaySession session;
        SessionRecorder record(session);
        // The loop left the last refused password, the empty one, in the target, so it has to be
        // replaced here.
        target.password = password;
        const auto done = record.playToEnd(target, {"yes"});
        QVERIFY(done);
        QCOMPARE(int(done->kind), int(EndKind::Done));
        QTRY_COMPARE_WITH_TIMEOUT(texts(irc.watcher), std::vector<std::string>{"yes"}, 5000);
        const QString log = record.log.join(QLatin1Char('\n'));
        // The masked PASS line shows that the command was logged at all. Without this check, the
        // password's absence below could just mean that nothing was recorded.
        QVERIFY2(log.contains(QStringLiteral("PASS ********")), qPrintable(log));
        QVERIFY2(!log.contains(QString::fromStdString(password)), qPrintable(log));
    }
};

// Makes a main() with a QCoreApplication: sockets and timers get their event loop, and no display
// is needed.
QTEST_GUILESS_MAIN(TestPlayErrors)
#include "tst_play_errors.moc"
