#pragma once

#include "server_process.h"

#include <QString>
#include <QStringList>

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
class InspircdServer : public ServerProcess {
public:
    explicit InspircdServer(InspircdOptions options = {});
    InspircdServer(const InspircdServer&) = delete;
    InspircdServer& operator=(const InspircdServer&) = delete;

    quint16 port() const override { return port_; }
    QString name() const override { return QStringLiteral("InspIRCd"); }
    const InspircdOptions& options() const { return options_; }

    // True where InspIRCd can be run here at all; tests skip otherwise.
    static bool available();

protected:
    bool prepare() override;
    QString program() const override;
    QStringList arguments() const override;
    Said readiness(const QByteArray& said) const override;

private:
    bool writeConfig();

    InspircdOptions options_;
    quint16 port_ = 0;
};

} // namespace vextil::testing
