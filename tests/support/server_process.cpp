#include "server_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QThread>

#include <signal.h>
#include <sys/prctl.h>

namespace vextil::testing {

quint16 pickFreePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

ServerProcess::ServerProcess(QString outputName)
    : outputName_(std::move(outputName)) {}

ServerProcess::~ServerProcess() {
    kill();
}

QByteArray ServerProcess::output() const {
    QFile out(dir_.filePath(outputName_));
    return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
}

bool ServerProcess::isRunning() const {
    return process_ && process_->state() != QProcess::NotRunning;
}

bool ServerProcess::fail(const QString& why) {
    error_ = why;
    return false;
}

bool ServerProcess::start(int timeoutMs) {
    if (isRunning())
        return true;
    // A first start may lose a port to another process between picking and binding; it then
    // picks again. A restart keeps its ports, as the clients expect.
    const int attempts = prepared_ ? 1 : 3;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (!prepared_) {
            if (!dir_.isValid())
                return fail(QStringLiteral("no temporary folder"));
            if (!prepare())
                return false;
            prepared_ = true;
        }
        if (launch(timeoutMs))
            return true;
        const bool portTaken = readiness(output().mid(outputStart_)) == Said::PortTaken;
        kill();
        if (!portTaken)
            return false;
        prepared_ = false;
    }
    return false;
}

bool ServerProcess::launch(int timeoutMs) {
    const QString outPath = dir_.filePath(outputName_);
    outputStart_ = QFileInfo(outPath).size();
    process_ = std::make_unique<QProcess>();
    // A file rather than a pipe: nobody reads a pipe while the test runs, and a full one
    // would stall the server.
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardOutputFile(outPath, QIODevice::Append);
    // A test that crashes or is killed takes its server with it, rather than leaving it behind.
    // (The kernel forgets this when a server started as root changes its user, as ngircd does.)
    process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_->start(program(), arguments());
    if (!process_->waitForStarted(5000))
        return fail(name() + QStringLiteral(" did not start: ") + process_->errorString());
    return waitUntilListening(timeoutMs);
}

void ServerProcess::kill() {
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
    process_.reset();
}

// The program's own word is awaited rather than a connection's: a port lost to another
// process would accept too.
bool ServerProcess::waitUntilListening(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QByteArray said = output().mid(outputStart_);
        switch (readiness(said)) {
        case Said::Ready:
            return true;
        case Said::PortTaken:
        case Said::Failed:
            return fail(name() + QStringLiteral(" could not bind its port:\n") +
                        QString::fromLocal8Bit(said));
        case Said::Nothing:
            break;
        }
        if (process_->state() == QProcess::NotRunning)
            return fail(name() + QStringLiteral(" ended early:\n") + QString::fromLocal8Bit(said));
        QThread::msleep(20);
    }
    return fail(name() + QStringLiteral(" did not listen within %1 ms:\n").arg(timeoutMs) +
                QString::fromLocal8Bit(output().mid(outputStart_)));
}

} // namespace vextil::testing
