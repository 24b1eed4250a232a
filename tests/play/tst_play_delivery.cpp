// Plays into a real ngircd on loopback, watched by a client in the channel: what arrives,
// in what order and at what pace, and the controls of a running play.
#include "play_fixture.h"
#include "support/byte_values.h"

#include <QtTest>

using namespace vextil::play;
using namespace vextil::testing;

namespace {

// Forty lines of art: every format code and every other control byte but CR, LF and NUL in
// each, colours that change from line to line, and all Windows-1252 high bytes spread over
// them. A run of spaces ends each, closed by a code: ngircd trims the spaces at the very end
// of every line it reads, whatever the command.
std::vector<std::string> fortyLineArt() {
    std::string controls;
    for (int b = 1; b < 0x20; ++b)
        if (b != '\r' && b != '\n')
            controls.push_back(char(b));
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i) {
        std::string line = "\x03" + std::to_string(i % 16) + "," + std::to_string((i + 5) % 16);
        line += "\xDB\xB2\xB1\xB0 ";
        for (int b = 0x80 + i * 4; b < 0x80 + i * 4 + 4 && b < 0x100; ++b)
            line.push_back(char(b));
        line += controls + "\x04"
                           "FF8800,112233x\x0F"
                           "end   \x03";
        if (i >= 32)
            line += std::string(1, char(0x7F)) + "\xFF\xFE";
        lines.push_back(line);
    }
    return lines;
}

// The player's QUIT with its short message (ngircd puts the message in quotes).
bool sawQuit(const IrcObserver& observer) {
    for (const QByteArray& line : observer.lines())
        if (line.startsWith(":artist!") && line.contains(" QUIT :") && line.contains("Vextil32"))
            return true;
    return false;
}

} // namespace

class TestPlayDelivery : public QObject {
    Q_OBJECT
private slots:
    void init() {
        if (!NgircdServer::available())
            QSKIP("ngircd or openssl is not installed");
    }

    // Each line is one message, byte for byte, in order, and no two come sooner after each
    // other than the delay allows, less a margin for the observer, which shares this process
    // and may read two lines late together when the machine is busy; no upper bound.
    void artArrivesUnchangedInOrderAtThePace() {
        WatchedChannel irc;
        QVERIFY2(irc.open(), qPrintable(irc.error()));
        PlaySession session;
        SessionRecorder record(session);
        const std::vector<std::string> art = fortyLineArt();
        const int delay = 80;
        const int margin = 50;
        const auto outcome = record.playToEnd(targetOn(irc.server), art, fastOptions(delay));
        QVERIFY(outcome);
        QCOMPARE(int(outcome->kind), int(EndKind::Done));
        QCOMPARE(outcome->arrived, 40);
        QTRY_COMPARE_WITH_TIMEOUT(irc.watcher.messages().size(), art.size(), 10000);
        for (std::size_t i = 0; i < art.size(); ++i) {
            QCOMPARE(hex(texts(irc.watcher)[i]), hex(art[i]));
            QCOMPARE(irc.watcher.messages()[i].from, QByteArray("artist"));
            QCOMPARE(irc.watcher.messages()[i].command, QByteArray("PRIVMSG"));
        }
        const auto& got = irc.watcher.messages();
        for (std::size_t i = 1; i < got.size(); ++i)
            QVERIFY2(got[i].atMs - got[i - 1].atMs >= delay - margin,
                     qPrintable(QStringLiteral("lines %1 and %2 came %3 ms apart")
                                    .arg(i)
                                    .arg(i + 1)
                                    .arg(got[i].atMs - got[i - 1].atMs)));
        QVERIFY(got.back().atMs - got.front().atMs >= qint64(delay) * 39 - margin);
        // Not asked to stay: it leaves with a short QUIT.
        QTRY_VERIFY_WITH_TIMEOUT(sawQuit(irc.watcher), 5000);
    }

    void meIsAnActionSayIsTextEmptyIsASpace() {
        WatchedChannel irc;
        QVERIFY2(irc.open(), qPrintable(irc.error()));
        PlaySession session;
        SessionRecorder record(session);
        QVERIFY(record.playToEnd(targetOn(irc.server), {"/me paints \x03"
                                                        "4red",
                                                        "", "/say /join #elsewhere", "/\\_/\\"}));
        QTRY_COMPARE_WITH_TIMEOUT(irc.watcher.messages().size(), std::size_t(4), 10000);
        const std::vector<std::string> got = texts(irc.watcher);
        QCOMPARE(hex(got[0]), hex(std::string("\x01") + "ACTION paints \x03" + "4red\x01"));
        // The empty line went as one space, which ngircd trims as it trims every line's end.
        QVERIFY2(got[1] == " " || got[1].empty(), got[1].c_str());
        QCOMPARE(got[2], std::string("/join #elsewhere"));
        QCOMPARE(got[3], std::string("/\\_/\\"));
        QVERIFY(!irc.watcher.saw("JOIN :#elsewhere") && !irc.watcher.saw("JOIN #elsewhere"));
    }

    // Paused, nothing more goes out; resumed, the rest follows; stopped, it says how many
    // lines arrived and the rest can still be sent.
    void pauseResumeStop() {
        WatchedChannel irc;
        QVERIFY2(irc.open(), qPrintable(irc.error()));
        PlaySession session;
        SessionRecorder record(session);
        std::vector<std::string> lines;
        for (int i = 1; i <= 12; ++i)
            lines.push_back("line " + std::to_string(i));
        session.play(targetOn(irc.server), numbered(lines), fastOptions(100));
        QTRY_VERIFY_WITH_TIMEOUT(irc.watcher.messages().size() >= 2, 10000);
        session.pause();
        QCOMPARE(session.state(), PlaySession::State::Paused);
        const int sentWhenPaused = session.sentCount();
        // Absence can only be waited out: several delays pass without a line.
        QTest::qWait(400);
        QCOMPARE(session.sentCount(), sentWhenPaused);
        QCOMPARE(int(irc.watcher.messages().size()), sentWhenPaused);
        session.resume();
        QTRY_VERIFY_WITH_TIMEOUT(int(irc.watcher.messages().size()) >= sentWhenPaused + 2, 10000);
        session.stop();
        const auto stopped = record.next();
        QVERIFY(stopped);
        QCOMPARE(int(stopped->kind), int(EndKind::Stopped));
        QVERIFY(stopped->canResume);
        QCOMPARE(stopped->nextLineNumber, stopped->arrived + 1);
        QTRY_VERIFY_WITH_TIMEOUT(sawQuit(irc.watcher), 5000);
        QCOMPARE(int(irc.watcher.messages().size()), stopped->arrived);
        QVERIFY(describe(*stopped).contains(
            QStringLiteral("%1 of 12 lines arrived").arg(stopped->arrived)));

        const auto done = record.resumeToEnd(targetOn(irc.server));
        QVERIFY(done);
        QCOMPARE(int(done->kind), int(EndKind::Done));
        QTRY_COMPARE_WITH_TIMEOUT(irc.watcher.messages().size(), lines.size(), 10000);
        QCOMPARE(texts(irc.watcher), lines);
    }

    // Asked to stay, the next play goes out over the same connection without a new join.
    void staysConnectedForTheNextPlay() {
        WatchedChannel irc;
        QVERIFY2(irc.open(), qPrintable(irc.error()));
        PlaySession session;
        SessionRecorder record(session);
        PlayOptions stay = fastOptions();
        stay.stayConnected = true;
        QVERIFY(record.playToEnd(targetOn(irc.server), {"first"}, stay));
        QCOMPARE(session.state(), PlaySession::State::Ready);
        QVERIFY(record.playToEnd(targetOn(irc.server), {"second"}, stay));
        QTRY_COMPARE_WITH_TIMEOUT(texts(irc.watcher), (std::vector<std::string>{"first", "second"}),
                                  10000);
        int joins = 0;
        for (const QByteArray& line : irc.watcher.lines())
            joins += line.startsWith(":artist!") && line.contains(" JOIN ");
        QCOMPARE(joins, 1);
        QVERIFY(!sawQuit(irc.watcher));
        session.quit();
        QTRY_VERIFY_WITH_TIMEOUT(sawQuit(irc.watcher), 5000);
    }
};

QTEST_GUILESS_MAIN(TestPlayDelivery)
#include "tst_play_delivery.moc"
