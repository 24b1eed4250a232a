// The automatic pace against the fastest fixed delay that survives, on ngircd and InspIRCd
// with their Debian packages' flood settings, each started here on 127.0.0.1. A play survives
// when every line arrives at a second client, in order and unchanged, without a disconnect,
// and the player heard nothing of the server's flood protection (a notice that slowed it, a
// line about a flood or a full receive queue).
// The fixed delay is found by bisection to 50 ms; each trial gets a fresh server. Prints the
// time from Play to the last line's arrival for both, and their ratio. With `automatic`, times
// the automatic pace alone, for two builds to be run in turn.
//
//   bench_play_pace [lines=100] [ngircd|InspIRCd] [automatic]
#include "play/play_session.h"
#include "support/inspircd_server.h"
#include "support/irc_observer.h"
#include "support/ngircd_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

using namespace vextil;
using namespace vextil::testing;

namespace {

using ServerMaker = std::function<std::unique_ptr<TestIrcServer>()>;

std::vector<play::DocumentLine> longArt(int count) {
    std::vector<play::DocumentLine> art;
    for (int i = 0; i < count; ++i) {
        std::string line = "\x03" + std::to_string(i % 16) + "#" + std::to_string(i + 1) + " ";
        while (line.size() < 390)
            line += "\x03" + std::to_string((line.size() + i) % 16) + "\xDB\xB2\xB1\xB0";
        art.push_back({i + 1, line});
    }
    return art;
}

// Milliseconds from Play to the last line's arrival, or nothing when the play did not survive.
std::optional<qint64> timePlay(const ServerMaker& make, const play::PlayOptions& options,
                               int lines) {
    const auto server = make();
    if (!server->start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server->error()));
        return std::nullopt;
    }
    IrcObserver watcher("watcher");
    if (!watcher.joinChannel(server->host(), server->port(), "#art"))
        return std::nullopt;
    play::PlaySession session;
    std::optional<play::PlayOutcome> outcome;
    QObject::connect(&session, &play::PlaySession::finished,
                     [&](const play::PlayOutcome& o) { outcome = o; });
    QStringList floodSigns;
    QObject::connect(&session, &play::PlaySession::logLine, [&](const QString& line) {
        static const QRegularExpression signs(
            QStringLiteral("fewer lines at a time|flood|recvq|excess"),
            QRegularExpression::CaseInsensitiveOption);
        if (line.contains(signs))
            floodSigns << line;
    });
    play::PlayTarget target;
    target.host = server->host();
    target.port = server->port();
    target.tls = false;
    target.nick = "artist";
    target.channel = "#art";
    const std::vector<play::DocumentLine> art = longArt(lines);
    QElapsedTimer clock;
    clock.start();
    session.play(target, art, options);
    const bool arrived = QTest::qWaitFor(
        [&] { return outcome || int(watcher.messages().size()) >= lines; }, 30 * 60 * 1000);
    const qint64 ms = clock.elapsed();
    const bool ended = QTest::qWaitFor([&] { return outcome.has_value(); }, 60000);
    for (const QString& sign : floodSigns)
        std::fprintf(stderr, "flood sign: %s\n", qPrintable(sign));
    if (!floodSigns.isEmpty())
        return std::nullopt;
    if (!arrived || !ended || !outcome || outcome->kind != play::EndKind::Done ||
        int(watcher.messages().size()) != lines)
        return std::nullopt;
    for (int i = 0; i < lines; ++i)
        if (watcher.messages()[std::size_t(i)].text.toStdString() !=
            play::outgoingText(art[std::size_t(i)].bytes))
            return std::nullopt;
    return ms;
}

play::PlayOptions fixed(int delayMs) {
    play::PlayOptions o;
    o.pace = play::Pace::Fixed;
    o.delayMs = delayMs;
    o.timeoutMs = 30 * 60 * 1000; // the end check may wait for a long queue
    return o;
}

void compare(const QString& name, const ServerMaker& make, int lines, bool automaticOnly) {
    play::PlayOptions automatic;
    const std::optional<qint64> autoMs = timePlay(make, automatic, lines);
    std::printf("%s: automatic pace %s\n", qPrintable(name),
                autoMs ? qPrintable(QStringLiteral("%1 ms").arg(*autoMs)) : "did not survive");
    std::fflush(stdout);
    if (automaticOnly)
        return;
    // Bisection between a delay that fails and one that survives.
    int low = -1;
    int high = 0;
    std::optional<qint64> highMs = timePlay(make, fixed(0), lines);
    for (int d = 500; !highMs && d <= 4000; d *= 2) {
        low = high;
        high = d;
        highMs = timePlay(make, fixed(high), lines);
        std::printf("  fixed %d ms: %s\n", high, highMs ? "survives" : "fails");
        std::fflush(stdout);
    }
    while (highMs && low >= 0 && high - low > 50) {
        const int mid = (low + high) / 2;
        const std::optional<qint64> midMs = timePlay(make, fixed(mid), lines);
        std::printf("  fixed %d ms: %s\n", mid, midMs ? "survives" : "fails");
        std::fflush(stdout);
        if (midMs) {
            high = mid;
            highMs = midMs;
        } else {
            low = mid;
        }
    }
    if (!highMs || !autoMs) {
        std::printf("%s: no ratio\n", qPrintable(name));
        return;
    }
    std::printf("%s, %d lines of 400 bytes: automatic %lld ms | fastest fixed delay that "
                "survives %d ms: %lld ms | ratio %.2f\n",
                qPrintable(name), lines, static_cast<long long>(*autoMs), high,
                static_cast<long long>(*highMs), double(*autoMs) / double(*highMs));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 100;
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const bool automaticOnly = argc > 3 && QByteArrayView(argv[3]) == "automatic";
    if ((only.isEmpty() || only == QStringLiteral("ngircd")) && NgircdServer::available())
        compare(
            QStringLiteral("ngircd"),
            [] {
                NgircdOptions o;
                o.maxPenaltyTime = -1; // as Debian's ngircd.conf leaves it
                return std::unique_ptr<TestIrcServer>(std::make_unique<NgircdServer>(o));
            },
            lines, automaticOnly);
    if ((only.isEmpty() || only == QStringLiteral("InspIRCd")) && InspircdServer::available())
        compare(
            QStringLiteral("InspIRCd"),
            [] { return std::unique_ptr<TestIrcServer>(std::make_unique<InspircdServer>()); },
            lines, automaticOnly);
    return 0;
}
