#pragma once

#include "play/play_session.h"
#include "support/irc_observer.h"
#include "support/ngircd_server.h"

#include <QStringList>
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

inline play::PlayOptions fastOptions(int delayMs = 50) {
    play::PlayOptions o;
    o.delayMs = delayMs;
    o.timeoutMs = 10000;
    return o;
}

// Records what a session reports: its log, its progress and how its plays ended.
struct SessionRecorder {
    explicit SessionRecorder(play::PlaySession& session) {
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
    std::vector<play::PlayOutcome> outcomes;
    std::size_t taken = 0;
    QStringList log;
    int lastProgress = 0;
};

// The texts the observer saw, in order.
inline std::vector<std::string> texts(const IrcObserver& observer) {
    std::vector<std::string> t;
    for (const auto& m : observer.messages())
        t.push_back(m.text.toStdString());
    return t;
}

} // namespace vextil::testing
