#include "ngircd_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace vextil::testing {

namespace {

// Holds both ports at once while picking, so the two differ.
bool pickFreePorts(quint16& plain, quint16& tls) {
    QTcpServer first;
    QTcpServer second;
    if (!first.listen(QHostAddress::LocalHost, 0) || !second.listen(QHostAddress::LocalHost, 0))
        return false;
    plain = first.serverPort();
    tls = second.serverPort();
    return true;
}

bool accepts(quint16 port) {
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    const bool connected = probe.waitForConnected(250);
    probe.abort();
    return connected;
}

} // namespace

NgircdServer::NgircdServer(NgircdOptions options)
    : options_(std::move(options)) {}

NgircdServer::~NgircdServer() {
    kill();
}

bool NgircdServer::available() {
    return !QStandardPaths::findExecutable(QStringLiteral("ngircd")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty();
}

QString NgircdServer::certificatePath() const {
    return dir_.filePath(QStringLiteral("cert.pem"));
}

QString NgircdServer::configPath() const {
    return dir_.filePath(QStringLiteral("ngircd.conf"));
}

QByteArray NgircdServer::output() const {
    QFile log(dir_.filePath(QStringLiteral("ngircd.log")));
    if (log.open(QIODevice::ReadOnly))
        output_ = log.readAll();
    return output_;
}

bool NgircdServer::isRunning() const {
    return process_ && process_->state() != QProcess::NotRunning;
}

bool NgircdServer::start(int timeoutMs) {
    if (isRunning())
        return true;
    if (!prepared_ && !prepare())
        return false;
    process_ = std::make_unique<QProcess>();
    // A file rather than a pipe: nobody reads a pipe while the test runs, and a full one
    // would stall the server.
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardOutputFile(dir_.filePath(QStringLiteral("ngircd.log")), QIODevice::Append);
    process_->start(QStringLiteral("ngircd"),
                    {QStringLiteral("--nodaemon"), QStringLiteral("--config"), configPath()});
    if (!process_->waitForStarted(5000)) {
        error_ = QStringLiteral("ngircd did not start: ") + process_->errorString();
        return false;
    }
    return waitUntilAccepting(timeoutMs);
}

void NgircdServer::kill() {
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
    process_.reset();
}

bool NgircdServer::prepare() {
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    // ngircd started as root drops to "nobody" before writing its PID file, so the run folder
    // must be reachable and writable by that account.
    QFile::setPermissions(dir_.path(), QFile::permissions(dir_.path()) | QFile::ExeOther);
    const QString run = dir_.filePath(QStringLiteral("run"));
    QDir().mkpath(run);
    QFile::setPermissions(run, QFile::Permissions(0x7777));
    if (!pickFreePorts(port_, tlsPort_)) {
        error_ = QStringLiteral("no free port on 127.0.0.1");
        return false;
    }
    if (options_.tls && !makeCertificate())
        return false;
    if (!writeConfig())
        return false;
    prepared_ = true;
    return true;
}

bool NgircdServer::makeCertificate() {
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), dir_.filePath(QStringLiteral("key.pem")),
                   QStringLiteral("-out"), certificatePath(), QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        error_ = QStringLiteral("openssl could not make a certificate: ") +
                 QString::fromLocal8Bit(openssl.readAll());
        return false;
    }
    return true;
}

bool NgircdServer::writeConfig() {
    QString text;
    text += QStringLiteral("[Global]\nName = %1\nInfo = Vextil32 test server\n"
                           "AdminInfo1 = test\nAdminInfo2 = test\nAdminEMail = test@localhost\n"
                           "Listen = 127.0.0.1\nPorts = %2\nMotdPhrase = test server\n"
                           "PidFile = %3\n")
                .arg(options_.serverName)
                .arg(port_)
                .arg(dir_.filePath(QStringLiteral("run/ngircd.pid")));
    if (!options_.password.isEmpty())
        text += QStringLiteral("Password = %1\n").arg(options_.password);
    // Every test client comes from 127.0.0.1, so the per-address limit is lifted.
    text += QStringLiteral("[Limits]\nMaxConnectionsIP = 0\nMaxPenaltyTime = %1\n"
                           "MaxNickLength = %2\nPingTimeout = 120\nPongTimeout = 20\n")
                .arg(options_.maxPenaltyTime)
                .arg(options_.maxNickLength);
    // No lookups that would wait on the network, and no PAM, which would refuse passwords.
    text += QStringLiteral("[Options]\nPAM = no\nDNS = no\nIdent = no\n");
    if (options_.tls)
        text += QStringLiteral("[SSL]\nCertFile = %1\nKeyFile = %2\nPorts = %3\n")
                    .arg(certificatePath(), dir_.filePath(QStringLiteral("key.pem")))
                    .arg(tlsPort_);
    QFile file(configPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) {
        error_ = QStringLiteral("cannot write ") + configPath();
        return false;
    }
    // ngircd rereads it as "nobody" on REHASH.
    file.setPermissions(file.permissions() | QFile::ReadOther);
    return true;
}

bool NgircdServer::waitUntilAccepting(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (process_->state() == QProcess::NotRunning) {
            error_ = QStringLiteral("ngircd ended early:\n") + QString::fromLocal8Bit(output());
            return false;
        }
        if (accepts(port_) && (!options_.tls || accepts(tlsPort_)))
            return true;
        QThread::msleep(50);
    }
    error_ = QStringLiteral("ngircd did not accept within %1 ms:\n").arg(timeoutMs) +
             QString::fromLocal8Bit(output());
    return false;
}

} // namespace vextil::testing
