#include "inspircd_server.h"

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

QString executable() {
    // Debian installs it under /usr/sbin, which a test's PATH may lack.
    return QStandardPaths::findExecutable(QStringLiteral("inspircd"),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                           QStringLiteral("/usr/local/sbin")});
}

QString moduleDir() {
    for (const char* d : {"/usr/lib/inspircd/modules", "/usr/lib64/inspircd/modules",
                          "/usr/local/lib/inspircd/modules"}) {
        if (QDir(QLatin1String(d)).exists())
            return QLatin1String(d);
    }
    return {};
}

} // namespace

InspircdServer::InspircdServer() = default;

InspircdServer::~InspircdServer() {
    kill();
}

bool InspircdServer::available() {
    return !executable().isEmpty() && !moduleDir().isEmpty();
}

QByteArray InspircdServer::output() const {
    QFile log(dir_.filePath(QStringLiteral("inspircd.out")));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

bool InspircdServer::isRunning() const {
    return process_ && process_->state() != QProcess::NotRunning;
}

void InspircdServer::kill() {
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
    process_.reset();
}

bool InspircdServer::start(int timeoutMs) {
    if (isRunning())
        return true;
    // The port may go to another process between picking and binding: pick again then.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!dir_.isValid()) {
            error_ = QStringLiteral("no temporary folder");
            return false;
        }
        {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0)) {
                error_ = QStringLiteral("no free port on 127.0.0.1");
                return false;
            }
            port_ = probe.serverPort();
        }
        if (!writeConfig())
            return false;
        if (launch(timeoutMs))
            return true;
        kill();
    }
    return false;
}

bool InspircdServer::writeConfig() {
    for (const char* sub : {"data", "log", "run"})
        QDir(dir_.path()).mkpath(QLatin1String(sub));
    const QString d = dir_.path();
    QString text;
    text += QStringLiteral("<path configdir=\"%1\" datadir=\"%1/data\" logdir=\"%1/log\" "
                           "runtimedir=\"%1/run\" moduledir=\"%2\">\n")
                .arg(d, moduleDir());
    text += QStringLiteral("<server name=\"irc.test.local\" description=\"Vextil32 test server\" "
                           "network=\"Test\">\n"
                           "<admin name=\"test\" nick=\"test\" email=\"test@localhost\">\n");
    text +=
        QStringLiteral("<bind address=\"127.0.0.1\" port=\"%1\" type=\"clients\">\n").arg(port_);
    // Every test client comes from 127.0.0.1 and sends quickly: no per-address limit, no fake
    // lag, queues far above a test's lines; no lookups that would wait on the network.
    text += QStringLiteral(
        "<connect allow=\"127.0.0.1\" timeout=\"60\" threshold=\"100000\" commandrate=\"1000000\" "
        "fakelag=\"off\" pingfreq=\"120\" hardsendq=\"1048576\" softsendq=\"65536\" "
        "recvq=\"65536\" localmax=\"1000\" globalmax=\"1000\" resolvehostnames=\"no\" "
        "useident=\"no\">\n");
    text += QStringLiteral("<pid file=\"%1/run/inspircd.pid\">\n<dns server=\"127.0.0.1\" "
                           "timeout=\"1\">\n<options>\n")
                .arg(d);
    QFile file(dir_.filePath(QStringLiteral("inspircd.conf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) {
        error_ = QStringLiteral("cannot write ") + file.fileName();
        return false;
    }
    return true;
}

bool InspircdServer::launch(int timeoutMs) {
    process_ = std::make_unique<QProcess>();
    // A file rather than a pipe, which nobody reads while the test runs.
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardOutputFile(dir_.filePath(QStringLiteral("inspircd.out")));
    process_->start(executable(),
                    {QStringLiteral("--nofork"), QStringLiteral("--nopid"),
                     QStringLiteral("--runasroot"),
                     QStringLiteral("--config=") + dir_.filePath(QStringLiteral("inspircd.conf"))});
    if (!process_->waitForStarted(5000)) {
        error_ = QStringLiteral("inspircd did not start: ") + process_->errorString();
        return false;
    }
    // Its own word that it runs, then a connection that its port takes.
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (process_->state() == QProcess::NotRunning) {
            error_ = QStringLiteral("inspircd ended early:\n") + QString::fromLocal8Bit(output());
            return false;
        }
        if (output().contains("is now running")) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port_);
            if (probe.waitForConnected(1000))
                return true;
        }
        QThread::msleep(20);
    }
    error_ = QStringLiteral("inspircd did not listen within %1 ms:\n").arg(timeoutMs) +
             QString::fromLocal8Bit(output());
    return false;
}

} // namespace vextil::testing
