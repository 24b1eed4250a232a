#pragma once

#include "play/play_session.h"
#include "support/irc_observer.h"
#include "support/ngircd_server.h"

#include <QStringList>
#include <QTcpServer>
#include <QtTest>

#include <optional>
#include <string>
#include <vector>

namespace vextil::testing {

// Numbered document lines from their texts.
inline std::vector<play::DocumentLine> numbered(const std::vector<std::string>& texts) {
    std::vector<play::DocumentLine> lines;
    for (const std::string& t : texts)
        lines.push_back({int(lines.size()) + 1, t});
    return lines;
}

inline play::PlayTarget targetOn(const NgircdServer& server, const std::string& nick = "artist",
                                 const std::string& channel = "#art") {
    play::PlayTarget t;
    t.host = NgircdServer::host();
    t.port = server.port();
    t.tls = false;
    t.nick = nick;
    t.channel = channel;
    return t;
}

// A fixed delay, short for quick tests.
inline play::PlayOptions fastOptions(int delayMs = 50) {
    play::PlayOptions o;
    o.pace = play::Pace::Fixed;
    o.delayMs = delayMs;
    o.timeoutMs = 10000;
    return o;
}

// A running ngircd with a client, "watcher", in #art that sees what a play sends; the watcher
// gives the server's password when it has one.
struct WatchedChannel {
    explicit WatchedChannel(const NgircdOptions& options = {})
        : server(options) {
        watcher.setPassword(options.password.toUtf8());
    }
    // Starts the server and has the watcher join; false when either fails, error() says why.
    bool open() {
        if (!server.start())
            return false;
        return watcher.joinChannel(server.host(), server.port(), "#art");
    }
    QString error() const { return server.error().isEmpty() ? watcher.error() : server.error(); }

    NgircdServer server;
    IrcObserver watcher{"watcher"};
};

// Records what a session reports: its log, its progress and how its plays ended.
struct SessionRecorder {
    explicit SessionRecorder(play::PlaySession& session)
        : session(session) {
        QObject::connect(&session, &play::PlaySession::finished, &session,
                         [this](const play::PlayOutcome& o) { outcomes.push_back(o); });
        QObject::connect(&session, &play::PlaySession::logLine, &session,
                         [this](const QString& line) { log << line; });
        QObject::connect(&session, &play::PlaySession::progress, &session,
                         [this](int sent, int) { lastProgress = sent; });
    }
    // Waits (bounded) for the next end of a play and returns it.
    std::optional<play::PlayOutcome> next(int timeoutMs = 20000) {
        const std::size_t want = taken + 1;
        if (!QTest::qWaitFor([&] { return outcomes.size() >= want; }, timeoutMs))
            return std::nullopt;
        return outcomes[taken++];
    }
    // Starts a play of `texts` and waits (bounded) for its end.
    std::optional<play::PlayOutcome> playToEnd(const play::PlayTarget& target,
                                               const std::vector<std::string>& texts,
                                               const play::PlayOptions& options = fastOptions()) {
        session.play(target, numbered(texts), options);
        return next();
    }
    // Sends the rest of a play that ended early and waits (bounded) for its end.
    std::optional<play::PlayOutcome> resumeToEnd(const play::PlayTarget& target) {
        session.resumeRest(target);
        return next();
    }
    play::PlaySession& session;
    std::vector<play::PlayOutcome> outcomes;
    std::size_t taken = 0;
    QStringList log;
    int lastProgress = 0;
};

// A loopback port that was free a moment ago and has no listener now; 0 when none was free.
inline quint16 portNobodyListensOn() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort(); // closed again when the probe goes
}

// The texts the observer saw, in order.
inline std::vector<std::string> texts(const IrcObserver& observer) {
    std::vector<std::string> t;
    for (const auto& m : observer.messages())
        t.push_back(m.text.toStdString());
    return t;
}

} // namespace vextil::testing
