#pragma once

#include <QString>

namespace vextil::testing {

// An IRC server of the test's own on 127.0.0.1, whichever program it runs; tests that play
// into several servers take them through this.
class TestIrcServer {
public:
    virtual ~TestIrcServer() = default;
    // Starts the server and waits (bounded) until it listens. False with error() saying why.
    virtual bool start(int timeoutMs = 15000) = 0;
    // Kills the server (as a crash or a network cut would look to its clients) and waits.
    virtual void kill() = 0;
    // Starts it again on the same port, as after a reboot of the server.
    virtual bool restart(int timeoutMs = 15000) { return start(timeoutMs); }
    virtual bool isRunning() const = 0;
    virtual quint16 port() const = 0;
    virtual QString error() const = 0;
    // The program's name, for messages and test rows.
    virtual QString name() const = 0;

    static QString host() { return QStringLiteral("127.0.0.1"); }
};

} // namespace vextil::testing
