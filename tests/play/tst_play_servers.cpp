// Plays at the automatic pace into real servers, each with its Debian package's flood
// settings: a long art arrives whole, in order and unchanged, without a disconnect, and a
// resume after the server died sends exactly the rest. Each server's rows run as a test of
// their own (see CMakeLists.txt), so the servers' slow relaying is waited for side by side.
#include "irc/read_line.h"
#include "irc/same_look.h"
#include "play/outgoing_lines.h"
#include "play_fixture.h"
#include "support/inspircd_server.h"

#include <QRegularExpression>
#include <QtTest>

#include <functional>
#include <memory>

using namespace vextil;
using namespace vextil::play;
using namespace vextil::testing;

namespace {

using ServerMaker = std::function<std::unique_ptr<TestIrcServer>()>;

std::unique_ptr<TestIrcServer> debianNgircd() {
    NgircdOptions options;
    options.maxPenaltyTime = -1; // Debian's ngircd.conf leaves ngircd's throttle on
    return std::make_unique<NgircdServer>(options);
}

std::unique_ptr<TestIrcServer> debianInspircd() {
    return std::make_unique<InspircdServer>();
}

// `count` lines of about 400 bytes: colours and blocks, the line's number among them, so a
// lost, doubled or swapped line shows.
std::vector<std::string> longArt(int count) {
    std::vector<std::string> art;
    for (int i = 0; i < count; ++i) {
        std::string line = "\x03" + std::to_string(i % 16) + "," + std::to_string((i + 3) % 16) +
                           "#" + std::to_string(i + 1) + " ";
        while (line.size() < 390)
            line += "\x03" + std::to_string((line.size() + i) % 16) + "\xDB\xB2\xB1\xB0";
        art.push_back(line + "\x0F end");
    }
    return art;
}

PlayTarget targetOn(const TestIrcServer& server) {
    PlayTarget t;
    t.host = TestIrcServer::host();
    t.port = server.port();
    t.tls = false;
    t.nick = "artist";
    t.channel = "#art";
    return t;
}

PlayOptions automatic() {
    PlayOptions o;
    o.pace = Pace::Automatic;
    o.timeoutMs = 30000;
    return o;
}

// The observer's messages, each as the cells a client shows, equal the art's lines as the art
// window shows them; and the bytes are those the play sends.
void compareCells(const std::vector<std::string>& seen, const std::vector<std::string>& art) {
    QCOMPARE(seen.size(), art.size());
    for (std::size_t i = 0; i < art.size(); ++i) {
        QCOMPARE(QByteArray::fromStdString(seen[i]).toHex(),
                 QByteArray::fromStdString(outgoingText(art[i])).toHex());
        const irc::Row shown = irc::readLine(art[i]);
        const irc::Row rebuilt = irc::readLine(seen[i]);
        QCOMPARE(rebuilt.size(), shown.size());
        for (std::size_t c = 0; c < shown.size(); ++c)
            QVERIFY2(irc::sameLook(rebuilt[c], shown[c]),
                     qPrintable(QStringLiteral("line %1 cell %2").arg(i + 1).arg(c + 1)));
    }
}

// What the player's side heard of the server's flood protection: a notice that slowed the
// play, or a line about a flood or a full receive queue.
QStringList floodSigns(const QStringList& log) {
    static const QRegularExpression signs(
        QStringLiteral("fewer lines at a time|flood|recvq|excess"),
        QRegularExpression::CaseInsensitiveOption);
    return log.filter(signs);
}

} // namespace

class TestPlayServers : public QObject {
    Q_OBJECT
private:
    void servers() {
        QTest::addColumn<ServerMaker>("makeServer");
        QTest::newRow("ngircd") << ServerMaker(debianNgircd);
        QTest::newRow("InspIRCd") << ServerMaker(debianInspircd);
    }
    bool skipped() {
        const QString row = QString::fromLatin1(QTest::currentDataTag());
        return (row == QStringLiteral("ngircd") && !NgircdServer::available()) ||
               (row == QStringLiteral("InspIRCd") && !InspircdServer::available());
    }

    // Plays numbered art of `lines` lines into the row's server and sees it arrive whole, in
    // order and unchanged at a second client, without a disconnect or any sign of the server's
    // flood protection.
    void playsWhole(int lines, const PlayOptions& options, int timeoutMs) {
        QFETCH(ServerMaker, makeServer);
        if (skipped())
            QSKIP("the server is not installed");
        const auto server = makeServer();
        QVERIFY2(server->start(), qPrintable(server->error()));
        IrcObserver watcher("watcher");
        QVERIFY2(watcher.joinChannel(server->host(), server->port(), "#art"),
                 qPrintable(watcher.error()));
        PlaySession session;
        SessionRecorder record(session);
        const std::vector<std::string> art = longArt(lines);
        session.play(targetOn(*server), numbered(art), options);
        const auto outcome = record.next(timeoutMs);
        QVERIFY(outcome);
        QVERIFY2(outcome->kind == EndKind::Done, qPrintable(describe(*outcome)));
        QTRY_COMPARE_WITH_TIMEOUT(watcher.messages().size(), art.size(), 30000);
        compareCells(texts(watcher), art);
        QVERIFY(watcher.isConnected());
        QVERIFY(!watcher.saw("QUIT :artist") && !watcher.saw("RecvQ") && !watcher.saw("Flood"));
        QCOMPARE(floodSigns(record.log), QStringList());
    }

private slots:
    void artArrivesWhole_data() { servers(); }
    void artArrivesWhole() { playsWhole(300, automatic(), 600000); }

    // The lines after the burst go as the server confirms them. The gap kept while nothing is
    // confirmed is set far past this test's wait, so the art arrives only if the first
    // confirmation, coming while that gap runs, released the lines after the burst.
    void confirmationsReleaseTheLines_data() { servers(); }
    void confirmationsReleaseTheLines() {
        PlayOptions options = automatic();
        options.unconfirmedGapMs = 10 * 60 * 1000;
        playsWhole(12, options, 120000);
    }

    void resumeSendsExactlyTheRest_data() { servers(); }
    void resumeSendsExactlyTheRest() {
        QFETCH(ServerMaker, makeServer);
        if (skipped())
            QSKIP("the server is not installed");
        const auto server = makeServer();
        QVERIFY2(server->start(), qPrintable(server->error()));
        auto before = std::make_unique<IrcObserver>("watcher");
        QVERIFY2(before->joinChannel(server->host(), server->port(), "#art"),
                 qPrintable(before->error()));
        PlaySession session;
        SessionRecorder record(session);
        const std::vector<std::string> art = longArt(30);
        session.play(targetOn(*server), numbered(art), automatic());
        QTRY_VERIFY_WITH_TIMEOUT(before->messages().size() >= 8, 60000);
        // ngircd takes a line's PING a moment after the line, at its next turn, so a death in
        // mid-play leaves the last line in doubt there; it dies paused, once all is confirmed.
        // InspIRCd's copies of the lines come with them: it dies in mid-play.
        if (server->name() == QStringLiteral("ngircd")) {
            session.pause();
            QTRY_COMPARE_WITH_TIMEOUT(session.confirmedCount(), int(before->messages().size()),
                                      10000);
        }
        server->kill();
        const auto outcome = record.next();
        QVERIFY(outcome);
        QCOMPARE(int(outcome->kind), int(EndKind::Error));
        QVERIFY(outcome->canResume);
        QCOMPARE(outcome->arrived, int(before->messages().size()));

        QVERIFY2(server->restart(), qPrintable(server->error()));
        IrcObserver after("watcher");
        QVERIFY2(after.joinChannel(server->host(), server->port(), "#art"),
                 qPrintable(after.error()));
        session.resumeRest(targetOn(*server));
        const auto done = record.next(120000);
        QVERIFY(done);
        QVERIFY2(done->kind == EndKind::Done, qPrintable(describe(*done)));
        const std::size_t rest = art.size() - std::size_t(outcome->arrived);
        QTRY_COMPARE_WITH_TIMEOUT(after.messages().size(), rest, 30000);
        std::vector<std::string> all = texts(*before);
        const std::vector<std::string> second = texts(after);
        all.insert(all.end(), second.begin(), second.end());
        compareCells(all, art);
    }
};

QTEST_GUILESS_MAIN(TestPlayServers)
#include "tst_play_servers.moc"
