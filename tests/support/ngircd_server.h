#pragma once

#include "irc_server.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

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
class NgircdServer : public TestIrcServer {
public:
    explicit NgircdServer(NgircdOptions options = {});
    ~NgircdServer() override;
    NgircdServer(const NgircdServer&) = delete;
    NgircdServer& operator=(const NgircdServer&) = delete;

    // Writes the configuration, starts ngircd and waits (bounded) until it listens on its
    // ports. False with error() saying why, ngircd's output included.
    bool start(int timeoutMs = 15000) override;
    // Kills the server (as a crash or a network cut would look to its clients) and waits.
    void kill() override;
    bool isRunning() const override;

    quint16 port() const override { return port_; }
    quint16 tlsPort() const { return tlsPort_; }
    const NgircdOptions& options() const { return options_; }
    QString certificatePath() const;
    QString configPath() const;
    QString error() const override { return error_; }
    QString name() const override { return QStringLiteral("ngircd"); }
    // What ngircd printed so far (it logs to stderr when run in the foreground).
    QByteArray output() const;

    // True where ngircd can be run here at all; tests skip otherwise.
    static bool available();

private:
    bool prepare();
    bool makeCertificate();
    bool writeConfig();
    bool launch(int timeoutMs);
    bool waitUntilListening(int timeoutMs);

    NgircdOptions options_;
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    quint16 port_ = 0;
    quint16 tlsPort_ = 0;
    bool prepared_ = false;
    bool portTaken_ = false;
    qint64 logStart_ = 0; // where this launch's lines begin in the log
    QString error_;
    mutable QByteArray output_;
};

} // namespace vextil::testing
