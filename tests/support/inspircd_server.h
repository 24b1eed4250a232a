#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace vextil::testing {

// An InspIRCd of the test's own on 127.0.0.1, as NgircdServer is for ngircd: configuration,
// data, log and run folders in a temporary folder, the port picked free. Its limits let a test
// send many lines quickly (no fake lag, large queues). Ends only its own process.
class InspircdServer {
public:
    InspircdServer();
    ~InspircdServer();
    InspircdServer(const InspircdServer&) = delete;
    InspircdServer& operator=(const InspircdServer&) = delete;

    // Writes the configuration, starts InspIRCd and waits (bounded) until it takes
    // connections. False with error() saying why, its output included.
    bool start(int timeoutMs = 15000);
    void kill();
    bool isRunning() const;

    static QString host() { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return port_; }
    QString error() const { return error_; }
    QByteArray output() const;

    // True where InspIRCd can be run here at all; tests skip otherwise.
    static bool available();

private:
    bool writeConfig();
    bool launch(int timeoutMs);

    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    quint16 port_ = 0;
    QString error_;
};

} // namespace vextil::testing
