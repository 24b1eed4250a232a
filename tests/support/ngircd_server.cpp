#include "ngircd_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>

#include <algorithm>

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
    // A first start may lose a port to another process between picking and binding; it then
    // picks again. A restart keeps its ports, as the clients expect.
    const int attempts = prepared_ ? 1 : 3;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (!prepared_ && !prepare())
            return false;
        if (launch(timeoutMs))
            return true;
        kill();
        if (!portTaken_)
            return false;
        prepared_ = false;
    }
    return false;
}

bool NgircdServer::launch(int timeoutMs) {
    portTaken_ = false;
    const QString logPath = dir_.filePath(QStringLiteral("ngircd.log"));
    logStart_ = QFileInfo(logPath).size();
    process_ = std::make_unique<QProcess>();
    // A file rather than a pipe: nobody reads a pipe while the test runs, and a full one
    // would stall the server.
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardOutputFile(logPath, QIODevice::Append);
    process_->start(QStringLiteral("ngircd"),
                    {QStringLiteral("--nodaemon"), QStringLiteral("--config"), configPath()});
    if (!process_->waitForStarted(5000)) {
        error_ = QStringLiteral("ngircd did not start: ") + process_->errorString();
        return false;
    }
    return waitUntilListening(timeoutMs);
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
    if (!options_.certificateFile.isEmpty()) {
        if (QFile::copy(options_.certificateFile, certificatePath()) &&
            QFile::copy(options_.keyFile, dir_.filePath(QStringLiteral("key.pem"))))
            return true;
        error_ = QStringLiteral("cannot copy the given certificate and key");
        return false;
    }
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

// ngircd says in its log when it listens on a port and when it cannot bind one. Its word is
// awaited rather than a connection's: a port lost to another process would accept too.
bool NgircdServer::waitUntilListening(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    QList<QByteArray> wanted{"Now listening on [127.0.0.1]:" + QByteArray::number(port_) + ' '};
    if (options_.tls)
        wanted << "Now listening on [127.0.0.1]:" + QByteArray::number(tlsPort_) + ' ';
    while (!deadline.hasExpired()) {
        const QByteArray said = output().mid(logStart_);
        if (said.contains("Can't bind socket")) {
            portTaken_ = true;
            error_ =
                QStringLiteral("ngircd could not bind its port:\n") + QString::fromLocal8Bit(said);
            return false;
        }
        if (std::all_of(wanted.begin(), wanted.end(),
                        [&](const QByteArray& w) { return said.contains(w); }))
            return true;
        if (process_->state() == QProcess::NotRunning) {
            error_ = QStringLiteral("ngircd ended early:\n") + QString::fromLocal8Bit(said);
            return false;
        }
        QThread::msleep(20);
    }
    error_ = QStringLiteral("ngircd did not listen within %1 ms:\n").arg(timeoutMs) +
             QString::fromLocal8Bit(output().mid(logStart_));
    return false;
}

} // namespace vextil::testing
