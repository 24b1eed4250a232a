/*
 * Gives ServerProcess what it needs to run ngircd: a configuration in the temporary folder, the
 * command line, and a reading of the program's output. prepare() works in a fixed order, because
 * the configuration names the ports and the certificate files. start() calls it before the first
 * launch, and again when a port was lost; a later restart uses the same ports and files.
 */
#include "ngircd_server.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>

#include <algorithm>

namespace vextil::testing {

namespace {

// Holds both ports at once while picking, so the two differ.
bool pickFreePorts(quint16& plain, quint16& tls) {
    // Port 0 lets the system choose. Both listeners close on return, so another process can still
    // take a port before ngircd binds it; ServerProcess::start() then prepares again.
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
    : ServerProcess(QStringLiteral("ngircd.log"))
    , options_(std::move(options)) {}

// openssl is required even where a test uses no TLS.
bool NgircdServer::available() {
    return !QStandardPaths::findExecutable(QStringLiteral("ngircd")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty();
}

QString NgircdServer::certificatePath() const {
    return folder().filePath(QStringLiteral("cert.pem"));
}

QString NgircdServer::configPath() const {
    return folder().filePath(QStringLiteral("ngircd.conf"));
}

QString NgircdServer::program() const {
    return QStringLiteral("ngircd");
}

QStringList NgircdServer::arguments() const {
    // In the foreground the started process is the server itself, so kill() ends the server and
    // its output reaches the log file.
    return {QStringLiteral("--nodaemon"), QStringLiteral("--config"), configPath()};
}

bool NgircdServer::prepare() {
    const QTemporaryDir& dir = folder();
    // ngircd started as root drops to "nobody" before writing its PID file, so the run folder
    // must be reachable and writable by that account.
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ExeOther);
    const QString run = dir.filePath(QStringLiteral("run"));
    QDir().mkpath(run);
    // These are Qt's hexadecimal flags, not an octal mode: read, write and execute for owner,
    // user, group and others.
    QFile::setPermissions(run, QFile::Permissions(0x7777));
    // Both ports are picked even without TLS; tlsPort() then names one this server does not listen
    // on.
    if (!pickFreePorts(port_, tlsPort_))
        return fail(QStringLiteral("no free port on 127.0.0.1"));
    if (options_.tls && !makeCertificate())
        return false;
    return writeConfig();
}

bool NgircdServer::makeCertificate() {
    // A given certificate needs its key given too: both are copied to the names that writeConfig()
    // puts into the configuration.
    if (!options_.certificateFile.isEmpty()) {
        if (QFile::copy(options_.certificateFile, certificatePath()) &&
            QFile::copy(options_.keyFile, folder().filePath(QStringLiteral("key.pem"))))
            return true;
        return fail(QStringLiteral("cannot copy the given certificate and key"));
    }
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // -nodes leaves the key without a passphrase, since nobody is there to type one. The address
    // is also set as subjectAltName, where clients that check the host look for it.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), folder().filePath(QStringLiteral("key.pem")),
                   QStringLiteral("-out"), certificatePath(), QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // waitForFinished() is also false when openssl could not be started; the message then ends
    // without any output from it.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        return fail(QStringLiteral("openssl could not make a certificate: ") +
                    QString::fromLocal8Bit(openssl.readAll()));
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
                .arg(folder().filePath(QStringLiteral("run/ngircd.pid")));
    // Password belongs to [Global], so it has to be added before [Limits] opens the next section.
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
                    .arg(certificatePath(), folder().filePath(QStringLiteral("key.pem")))
                    .arg(tlsPort_);
    QFile file(configPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return fail(QStringLiteral("cannot write ") + configPath());
    // ngircd rereads it as "nobody" on REHASH.
    file.setPermissions(file.permissions() | QFile::ReadOther);
    return true;
}

// ngircd says in its log when it listens on a port and when it cannot bind one.
ServerProcess::Said NgircdServer::readiness(const QByteArray& said) const {
    // Asked first, so that one port bound and the other lost counts as lost.
    if (said.contains("Can't bind socket"))
        return Said::PortTaken;
    // The space after the number keeps port 3456 from being found in a line about port 34567.
    QList<QByteArray> wanted{"Now listening on [127.0.0.1]:" + QByteArray::number(port_) + ' '};
    if (options_.tls)
        wanted << "Now listening on [127.0.0.1]:" + QByteArray::number(tlsPort_) + ' ';
    const bool all = std::all_of(wanted.begin(), wanted.end(),
                                 [&](const QByteArray& w) { return said.contains(w); });
    return all ? Said::Ready : Said::Nothing;
}

} // namespace vextil::testing
