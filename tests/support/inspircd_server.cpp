#include "inspircd_server.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>

#include <unistd.h>

namespace vextil::testing {

namespace {

QString program() {
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("inspircd"));
    return onPath.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("inspircd"),
                                                             {QStringLiteral("/usr/sbin")})
                            : onPath;
}

quint16 pickFreePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

} // namespace

InspircdServer::InspircdServer(InspircdOptions options)
    : options_(std::move(options)) {}

InspircdServer::~InspircdServer() {
    kill();
}

bool InspircdServer::available() {
    return !program().isEmpty();
}

QByteArray InspircdServer::output() const {
    QFile out(dir_.filePath(QStringLiteral("output.txt")));
    return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
}

bool InspircdServer::isRunning() const {
    return process_ && process_->state() != QProcess::NotRunning;
}

bool InspircdServer::start(int timeoutMs) {
    if (isRunning())
        return true;
    // A first start may lose its port to another process between picking and binding; it
    // then picks again. A restart keeps its port, as the clients expect.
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

bool InspircdServer::launch(int timeoutMs) {
    portTaken_ = false;
    const QString outPath = dir_.filePath(QStringLiteral("output.txt"));
    outputStart_ = QFileInfo(outPath).size();
    process_ = std::make_unique<QProcess>();
    // A file rather than a pipe: nobody reads a pipe while the test runs.
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardOutputFile(outPath, QIODevice::Append);
    QStringList args{QStringLiteral("--config"), dir_.filePath(QStringLiteral("inspircd.conf")),
                     QStringLiteral("--nofork"), QStringLiteral("--nopid")};
    // It refuses root unless told; test machines often run as root.
    if (::geteuid() == 0)
        args << QStringLiteral("--runasroot");
    process_->start(program(), args);
    if (!process_->waitForStarted(5000)) {
        error_ = QStringLiteral("InspIRCd did not start: ") + process_->errorString();
        return false;
    }
    return waitUntilListening(timeoutMs);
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

bool InspircdServer::prepare() {
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    port_ = pickFreePort();
    if (port_ == 0) {
        error_ = QStringLiteral("no free port on 127.0.0.1");
        return false;
    }
    if (!writeConfig())
        return false;
    prepared_ = true;
    return true;
}

bool InspircdServer::writeConfig() {
    const QString dir = dir_.path();
    QString text;
    text += QStringLiteral("<server name=\"%1\" description=\"Vextil32 test server\" "
                           "network=\"Testnet\">\n<admin name=\"test\" nick=\"test\" "
                           "email=\"test@localhost\">\n")
                .arg(options_.serverName);
    text +=
        QStringLiteral("<bind address=\"127.0.0.1\" port=\"%1\" type=\"clients\">\n").arg(port_);
    // No host name lookups: they would wait on a resolver the test does not have.
    text += QStringLiteral("<connect allow=\"*\" timeout=\"60\" threshold=\"%1\" pingfreq=\"120\" "
                           "hardsendq=\"262144\" softsendq=\"8192\" recvq=\"%2\" localmax=\"1000\" "
                           "globalmax=\"1000\" resolvehostnames=\"no\" fakelag=\"%3\"%4>\n")
                .arg(options_.threshold)
                .arg(options_.recvq)
                .arg(options_.fakeLag ? QStringLiteral("yes") : QStringLiteral("no"))
                .arg(options_.password.isEmpty()
                         ? QString()
                         : QStringLiteral(" password=\"%1\"").arg(options_.password));
    text +=
        QStringLiteral("<path configdir=\"%1\" datadir=\"%1\" logdir=\"%1\" "
                       "moduledir=\"/usr/lib/inspircd/modules\">\n<files motd=\"%1/motd\">\n"
                       "<log method=\"file\" type=\"* -USERINPUT -USEROUTPUT\" "
                       "level=\"default\" target=\"%1/inspircd.log\">\n"
                       "<options prefixquit=\"Quit: \">\n<channels users=\"20\" opers=\"60\">\n")
            .arg(dir);
    for (const QString& module : options_.modules)
        text += QStringLiteral("<module name=\"%1\">\n").arg(module);
    QFile motd(dir_.filePath(QStringLiteral("motd")));
    QFile file(dir_.filePath(QStringLiteral("inspircd.conf")));
    if (!motd.open(QIODevice::WriteOnly) || motd.write("test server\n") < 0 ||
        !file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) {
        error_ = QStringLiteral("cannot write the configuration in ") + dir;
        return false;
    }
    return true;
}

// InspIRCd says when it runs, and before that which listeners failed to bind.
bool InspircdServer::waitUntilListening(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QByteArray said = output().mid(outputStart_);
        if (said.contains("failed to bind")) {
            portTaken_ = said.contains("in use");
            error_ = QStringLiteral("InspIRCd could not bind its port:\n") +
                     QString::fromLocal8Bit(said);
            return false;
        }
        if (said.contains("is now running"))
            return true;
        if (process_->state() == QProcess::NotRunning) {
            error_ = QStringLiteral("InspIRCd ended early:\n") + QString::fromLocal8Bit(said);
            return false;
        }
        QThread::msleep(20);
    }
    error_ = QStringLiteral("InspIRCd did not run within %1 ms:\n").arg(timeoutMs) +
             QString::fromLocal8Bit(output().mid(outputStart_));
    return false;
}

} // namespace vextil::testing
