#pragma once

#include "irc_server.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace vextil::testing {

// The life of a server program of the test's own: a temporary folder, a port picked free, the
// program run in the foreground with its output in a file, and its own word awaited before
// clients connect. The programs differ only in their configuration and in what they print.
class ServerProcess : public TestIrcServer {
public:
    ~ServerProcess() override;

    // Prepares (configuration, ports) on the first start, runs the program and waits (bounded)
    // until it says it listens. False with error() saying why, the program's output included.
    bool start(int timeoutMs = 15000) override;
    void kill() override;
    bool isRunning() const override;
    QString error() const override { return error_; }
    // What the program printed so far.
    QByteArray output() const;

protected:
    enum class Said { Nothing, Ready, PortTaken, Failed };

    explicit ServerProcess(QString outputName);

    // Picks the ports and writes the configuration into folder(); false with fail() said.
    virtual bool prepare() = 0;
    virtual QString program() const = 0;
    virtual QStringList arguments() const = 0;
    // What the output of this launch so far says about listening.
    virtual Said readiness(const QByteArray& said) const = 0;

    const QTemporaryDir& folder() const { return dir_; }
    bool fail(const QString& why);

private:
    bool launch(int timeoutMs);
    bool waitUntilListening(int timeoutMs);

    QString outputName_;
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    bool prepared_ = false;
    qint64 outputStart_ = 0; // where this launch's lines begin in the output
    QString error_;
};

// A port on 127.0.0.1 that nothing listens on right now, or 0.
quint16 pickFreePort();

} // namespace vextil::testing
