#pragma once

#include "irc_server.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace vextil::testing {

// How the test InspIRCd is set up. The flood settings default to those of the connect class
// in Debian's /etc/inspircd/inspircd.conf: a receive queue of 8 KiB, fake lag on from a
// penalty of 10 seconds; only the per-address limits are lifted, every test client coming
// from 127.0.0.1.
struct InspircdOptions {
    int recvq = 8192;
    int threshold = 10;
    bool fakeLag = true;
    QString password;    // server password every client must give; empty for none
    QStringList modules; // loaded besides the core, such as "ircv3_echomessage"
    QString serverName = QStringLiteral("irc.test.local");
};

// An InspIRCd of the test's own on 127.0.0.1: configuration, log and PID file in a temporary
// folder, port picked free. Ends only its own process.
class InspircdServer : public TestIrcServer {
public:
    explicit InspircdServer(InspircdOptions options = {});
    ~InspircdServer() override;
    InspircdServer(const InspircdServer&) = delete;
    InspircdServer& operator=(const InspircdServer&) = delete;

    bool start(int timeoutMs = 15000) override;
    void kill() override;
    bool isRunning() const override;
    quint16 port() const override { return port_; }
    QString error() const override { return error_; }
    QString name() const override { return QStringLiteral("InspIRCd"); }
    const InspircdOptions& options() const { return options_; }
    // What InspIRCd printed so far, and its log file.
    QByteArray output() const;

    // True where InspIRCd can be run here at all; tests skip otherwise.
    static bool available();

private:
    bool prepare();
    bool writeConfig();
    bool launch(int timeoutMs);
    bool waitUntilListening(int timeoutMs);

    InspircdOptions options_;
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    quint16 port_ = 0;
    bool prepared_ = false;
    bool portTaken_ = false;
    qint64 outputStart_ = 0; // where this launch's lines begin in its output
    QString error_;
};

} // namespace vextil::testing
