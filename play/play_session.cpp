/*
 * Takes one play at a time from request to outcome over a connection that may outlive it. play()
 * and resumeRest() check the target and hand over to goTo(), which uses the open connection or
 * makes a new one. However a play ends, finish() resets the flags, builds the outcome, settles the
 * connection and emits finished(). source_ and next_ stay behind after the end, and resumeRest()
 * goes on from them.
 */
#include "play/play_session.h"

#include "play/names.h"

#include <QSslConfiguration>
#include <QSslSocket>

#include <algorithm>

namespace vextil::play {

namespace {

constexpr qint64 kReadAhead = 64 * 1024;

// Gives the first problem found, in the order nick, channel, password.
std::optional<QString> targetProblem(const PlayTarget& target) {
    if (auto problem = nickProblem(target.nick))
        return problem;
    if (auto problem = channelProblem(target.channel))
        return problem;
    return passwordProblem(target.password);
}

} // namespace

PlaySession::PlaySession(QObject* parent)
    : QObject(parent) {
    pace_.setSingleShot(true);
    watchdog_.setSingleShot(true);
    connect(&pace_, &QTimer::timeout, this, &PlaySession::sendNext);
    connect(&watchdog_, &QTimer::timeout, this, &PlaySession::onWatchdog);
}

PlaySession::~PlaySession() {
    if (socket_ && socket_->state() == QAbstractSocket::ConnectedState) {
        // Cut off first, so that closing the socket calls no slot of a session being destroyed.
        socket_->disconnect(this);
        writeLine("QUIT :" + options_.quitMessage.toStdString());
        // The socket is the session's child and dies with it, so there is no later turn of the
        // event loop to write the QUIT.
        socket_->flush();
        socket_->disconnectFromHost();
    }
}

void PlaySession::play(const PlayTarget& target, std::vector<DocumentLine> lines,
                       const PlayOptions& options) {
    if (active_)
        return;
    options_ = options;
    source_ = std::move(lines);
    lines_.clear();
    next_ = 0;
    // -1 keeps finish() from winding next_ back to a confirmed count when the play ends before it
    // has sent a line.
    pacedFrom_ = -1;
    canResume_ = false;
    active_ = true;
    // target_ stays what an open connection serves until a new one is made.
    if (const std::optional<QString> nameProblem = targetProblem(target)) {
        finish(EndKind::Error, PlayError::Unusable, *nameProblem);
        return;
    }
    // What can be told without the server's prefix is refused before connecting.
    const Sender assumed{target.nick, target.channel, {}, {}};
    // Just the problems are used here; the prepared lines are dropped, as the assumed user and
    // host may differ from the real ones.
    const Preparation early = prepareLines(source_, assumed);
    if (hasProblemBeforeConnecting(early.problems, assumed)) {
        refused_ = early.problems;
        finish(EndKind::Refused);
        return;
    }
    goTo(target);
}

void PlaySession::pause() {
    if (state_ != State::Playing || checking_)
        return;
    pace_.stop();
    setState(State::Paused);
}

void PlaySession::resume() {
    if (state_ != State::Paused)
        return;
    setState(State::Playing);
    // A fixed pace waits its whole delay again after a pause; otherwise a zero timer sends on the
    // next turn of the event loop.
    if (!checking_)
        pace_.start(options_.pace == Pace::Fixed ? options_.delayMs : 0);
}

void PlaySession::stop() {
    if (active_)
        finish(EndKind::Stopped);
}

void PlaySession::resumeRest(const PlayTarget& target) {
    if (active_ || !canResume_)
        return;
    // A bad target is logged without going through finish(), so canResume_ stays set and the user
    // can correct the target and try again.
    if (const std::optional<QString> nameProblem = targetProblem(target)) {
        emit logLine(*nameProblem);
        return;
    }
    canResume_ = false;
    active_ = true;
    pacedFrom_ = -1;
    goTo(target);
}

// Plays over the open connection when it serves the target, else over a new one.
void PlaySession::goTo(const PlayTarget& target) {
    if (state_ == State::Ready && target.sameConnection(target_)) {
        target_ = target;
        startPlaying();
        return;
    }
    // Lets go of the old socket before connectToServer() puts a new one into socket_.
    if (state_ != State::Disconnected)
        quit();
    target_ = target;
    playPending_ = true;
    connectToServer();
}

// Adds to what was accepted earlier. It takes effect with the next connection, where
// connectToServer() hands the list to the new socket.
void PlaySession::trustForThisSession(const QList<QSslError>& errors) {
    for (const QSslError& e : errors)
        if (!trusted_.contains(e))
            trusted_.append(e);
}

void PlaySession::quit() {
    pace_.stop();
    watchdog_.stop();
    if (socket_) {
        QSslSocket* old = socket_;
        // Without this, our own closing would come back through onDisconnected() and
        // onSocketError() as if the server had ended the connection.
        old->disconnect(this);
        // Mid-handshake there is nobody to say QUIT to yet, after a socket error nobody still.
        const bool talking = !stalled_ && old->state() == QAbstractSocket::ConnectedState &&
                             old->error() == QAbstractSocket::UnknownSocketError &&
                             (old->mode() == QSslSocket::UnencryptedMode || old->isEncrypted());
        // UnknownSocketError is what a socket reports while no error has happened, so that
        // comparison means "no failure so far".
        if (talking) {
            send("QUIT :" + options_.quitMessage.toStdString());
            // Connected before the closing call, which may emit disconnected at once. The old
            // socket then finishes sending on its own and deletes itself.
            connect(old, &QAbstractSocket::disconnected, old, &QObject::deleteLater);
            old->disconnectFromHost();
        } else {
            old->abort();
            old->deleteLater();
        }
        socket_ = nullptr;
    }
    setState(State::Disconnected);
}

void PlaySession::connectToServer() {
    // From here to host_, everything learned from an earlier connection is reset. An empty user
    // and host count as unknown for the length limit.
    incoming_ = ServerLines();
    stalled_ = false;
    serverError_.clear();
    nickRetries_ = 0;
    autoPace_.restart(options_.unconfirmedGapMs);
    confirmationsDue_ = false;
    pacedFrom_ = -1;
    pingEachLine_ = false;
    nick_ = target_.nick;
    user_.clear();
    host_.clear();
    auto* socket = new QSslSocket(this);
    socket_ = socket;
    // Qt reads no further ahead than this; the kernel's window holds the rest back.
    socket->setReadBufferSize(kReadAhead);
    connect(socket, &QSslSocket::readyRead, this, &PlaySession::onReadyRead);
    connect(socket, &QAbstractSocket::errorOccurred, this, &PlaySession::onSocketError);
    connect(socket, &QAbstractSocket::disconnected, this, &PlaySession::onDisconnected);
    setState(State::Connecting);
    armWatchdog();
    emit logLine(QStringLiteral("Connecting to %1 port %2%3 ...")
                     .arg(target_.host)
                     .arg(target_.port)
                     .arg(target_.tls ? QStringLiteral(" with TLS") : QString()));
    if (target_.tls) {
        connect(socket, &QSslSocket::sslErrors, this, &PlaySession::onSslErrors);
        // With TLS, onConnected() waits for the end of the handshake and not just for the TCP
        // connection.
        connect(socket, &QSslSocket::encrypted, this, &PlaySession::onConnected);
        if (!trusted_.isEmpty())
            socket->ignoreSslErrors(trusted_);
        if (!pins_.authorities().isEmpty()) {
            QSslConfiguration tls = socket->sslConfiguration();
            // setCaCertificates() replaces the list, so the system's authorities have to be passed
            // along. The configuration must be in place before the handshake starts.
            tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + pins_.authorities());
            socket->setSslConfiguration(tls);
        }
        socket->connectToHostEncrypted(target_.host, target_.port);
    } else {
        connect(socket, &QAbstractSocket::connected, this, &PlaySession::onConnected);
        socket->connectToHost(target_.host, target_.port);
    }
}

void PlaySession::setState(State state) {
    if (state_ == state)
        return;
    // Stored before the signal, so a slot that asks for the state sees the new one.
    state_ = state;
    emit stateChanged(state);
}

void PlaySession::armWatchdog() {
    // Starting a running timer restarts it, so each call grants the full timeout anew.
    watchdog_.start(options_.timeoutMs);
}

void PlaySession::onWatchdog() {
    if (active_)
        finish(EndKind::Error, PlayError::Timeout);
}

void PlaySession::finish(EndKind kind, PlayError error, const QString& detail) {
    pace_.stop();
    watchdog_.stop();
    checking_ = false;
    refusedLines_ = 0;
    playPending_ = false;
    active_ = false;
    // Lost with the connection, lines the server had not confirmed may not have arrived; a
    // stop says QUIT after them, so they do.
    if (pacedFrom_ >= 0 && kind == EndKind::Error && error != PlayError::CannotSend)
        next_ = std::min(next_, confirmedCount());
    PlayOutcome outcome;
    outcome.kind = kind;
    outcome.error = error;
    outcome.detail = detail;
    outcome.total = int(source_.size());
    outcome.arrived = kind == EndKind::Refused ? 0 : next_;
    outcome.canResume = (kind == EndKind::Stopped || kind == EndKind::Error) &&
                        next_ < outcome.total && error != PlayError::Unusable;
    // canResume implies next_ < total, which keeps the index in range.
    if (outcome.canResume)
        outcome.nextLineNumber = source_[std::size_t(next_)].number;
    if (kind == EndKind::Refused)
        outcome.problems = std::move(refused_);
    refused_.clear();
    if (error == PlayError::Untrusted) {
        outcome.sslErrors = lastSslErrors_;
        outcome.presented = lastPresented_;
    }
    // Set, like active_, before finished() goes out, so a slot can call play() or resumeRest()
    // directly.
    canResume_ = outcome.canResume;
    // Comes before the signals, so listeners find the connection already kept or closed.
    afterEnd();
    emit logLine(describe(outcome));
    emit finished(outcome);
}

// After a play: stay in the channel for the next one when the user wants that and the
// connection still stands, else leave.
void PlaySession::afterEnd() {
    // The states in which the channel has been joined; an end during connecting does not count and
    // leads to quit().
    const bool joined =
        state_ == State::Ready || state_ == State::Playing || state_ == State::Paused;
    const bool connected = socket_ && socket_->state() == QAbstractSocket::ConnectedState;
    if (joined && connected && options_.stayConnected)
        setState(State::Ready);
    else if (state_ != State::Disconnected || socket_)
        quit();
}

} // namespace vextil::play
