#pragma once

#include "server_process.h"

#include <QString>

namespace vextil::testing {

// How the test server is set up. The defaults suit a test that sends many lines quickly.
struct NgircdOptions {
    bool tls = false; // also listen for TLS, with a self-signed certificate
    // With tls: the certificate and key (PEM files) to serve instead of a self-signed one.
    QString certificateFile;
    QString keyFile;
    QString password;       // server password every client must give; empty for none
    int maxPenaltyTime = 0; // ngircd's flood throttle per command in seconds; 0 turns it off
    int maxNickLength = 30; // ngircd's default is 9
    QString serverName = QStringLiteral("irc.test.local");
};

// An ngircd of the test's own on 127.0.0.1: configuration, certificate and run folder in a
// temporary folder, plain (and optionally TLS) port picked free. Ends only its own process.
class NgircdServer : public ServerProcess {
public:
    explicit NgircdServer(NgircdOptions options = {});
    NgircdServer(const NgircdServer&) = delete;
    NgircdServer& operator=(const NgircdServer&) = delete;

    quint16 port() const override { return port_; }
    quint16 tlsPort() const { return tlsPort_; }
    const NgircdOptions& options() const { return options_; }
    QString certificatePath() const;
    QString configPath() const;
    QString name() const override { return QStringLiteral("ngircd"); }

    // True where ngircd can be run here at all; tests skip otherwise.
    static bool available();

protected:
    bool prepare() override;
    QString program() const override;
    QStringList arguments() const override;
    Said readiness(const QByteArray& said) const override;

private:
    bool makeCertificate();
    bool writeConfig();

    NgircdOptions options_;
    quint16 port_ = 0;
    quint16 tlsPort_ = 0;
};

} // namespace vextil::testing
