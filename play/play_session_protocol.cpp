// The IRC side of a play: what is sent, what the server's answers do.
#include "play/play_session.h"

#include "text/cp1252.h"

#include <QSslSocket>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>

namespace vextil::play {

namespace {

constexpr int kNickRetries = 3;
// What may wait to go out before the server counts as not reading: far more than a play's
// own lines ever leave waiting, far less than would hurt.
constexpr qint64 kMaxUnsent = 256 * 1024;
// The log shows this much of a server's line.
constexpr std::size_t kShownLine = 1024;
// The token of the PING that checks how many lines were refused.
constexpr std::string_view kCheckToken = "vextil-check";

// Server lines are shown the way clients read them: UTF-8 when valid, else Windows-1252.
QString shown(std::string_view bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return utf8.hasError() ? text::cp1252::decode(bytes) : text;
}

std::string passCommand(const std::string& password) {
    const bool needsTrailing = password.find(' ') != std::string::npos || password[0] == ':';
    return (needsTrailing ? "PASS :" : "PASS ") + password;
}

// The three-digit reply code, or -1 for a command that is not one.
int numericCode(std::string_view command) {
    if (command.size() != 3 || !std::all_of(command.begin(), command.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        }))
        return -1;
    return (command[0] - '0') * 100 + (command[1] - '0') * 10 + (command[2] - '0');
}

// What a socket's error means for the play.
PlayError playErrorOf(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return PlayError::ConnectionRefused;
    case QAbstractSocket::HostNotFoundError:
        return PlayError::HostNotFound;
    case QAbstractSocket::RemoteHostClosedError:
        return PlayError::Closed;
    case QAbstractSocket::SocketTimeoutError:
        return PlayError::Timeout;
    default:
        return PlayError::Other;
    }
}

} // namespace

void PlaySession::writeLine(const std::string& line) {
    if (!socket_ || stalled_)
        return;
    const std::string bytes = outgoingCommand(line);
    if (socket_->bytesToWrite() + qint64(bytes.size()) > kMaxUnsent) {
        stalled_ = true;
        // Ended from the event loop: a write may come from deep inside an end already.
        QTimer::singleShot(0, socket_, [this, stalled = socket_.data()] {
            if (socket_ == stalled)
                endConnection(PlayError::ServerNotReading);
        });
        return;
    }
    socket_->write(bytes.data(), qint64(bytes.size()));
}

void PlaySession::send(const std::string& line) {
    writeLine(line);
    logSent(line);
}

void PlaySession::logSent(const std::string& line) {
    if (line.rfind("PRIVMSG ", 0) == 0 || line.rfind("PONG ", 0) == 0 ||
        line.rfind("PING ", 0) == 0)
        return; // the progress bar tells of lines, and pings are noise
    // The password never reaches the log.
    const bool pass = line.rfind("PASS ", 0) == 0;
    emit logLine(QStringLiteral("> ") + (pass ? QStringLiteral("PASS ********") : shown(line)));
}

void PlaySession::onConnected() {
    setState(State::Registering);
    armWatchdog();
    if (!target_.password.empty())
        send(passCommand(target_.password));
    send("NICK " + nick_);
    send("USER vextil32 0 * :Vextil32");
}

void PlaySession::onReadyRead() {
    readServerLines();
    takeConfirmations();
}

// Reads a chunk at a time, so that a flood is handled in bounded steps between other events.
void PlaySession::readServerLines() {
    QSslSocket* const reading = socket_;
    char chunk[16 * 1024];
    while (socket_ == reading && reading->bytesAvailable() > 0) {
        const qint64 n = reading->read(chunk, sizeof chunk);
        if (n <= 0)
            return;
        const bool goOn =
            incoming_.feed(QByteArrayView(chunk, n), [this, reading](std::string_view line) {
                return onServerLine(line) && socket_ == reading;
            });
        if (!goOn) {
            if (socket_ == reading && incoming_.overflowed())
                endConnection(PlayError::ServerLineTooLong);
            return; // else the answer ended the connection
        }
    }
}

bool PlaySession::onServerLine(std::string_view bytes) {
    const IrcMessage m = parseIrcMessage(bytes);
    // Pings and the copies of the lines are the pace's business, not the user's.
    if (m.command != "PING" && m.command != "PONG" && !isEcho(m))
        emit logLine(bytes.size() <= kShownLine ? shown(bytes)
                                                : shown(bytes.substr(0, kShownLine)) + u'…');
    handle(m);
    return socket_ != nullptr;
}

// Ends a connection the server has made unusable, with the play when one runs.
void PlaySession::endConnection(PlayError error) {
    if (active_) {
        finish(EndKind::Error, error);
        return;
    }
    PlayOutcome said;
    said.kind = EndKind::Error;
    said.error = error;
    emit logLine(describe(said).section(u'\n', 0, 0));
    quit();
}

void PlaySession::handle(const IrcMessage& m) {
    if (m.command == "PING") {
        send("PONG :" + m.param(m.params.empty() ? 0 : m.params.size() - 1));
    } else if (m.command == "PONG") {
        if (checking_ && !m.params.empty() &&
            m.params.back() == std::string(kCheckToken) + std::to_string(checks_))
            onChecked();
        else if (!m.params.empty())
            onPacePong(m.params.back());
    } else if (m.command == "PRIVMSG") {
        if (isEcho(m)) {
            autoPace_.echoed();
            onPaceConfirmed();
        }
    } else if (m.command == "NOTICE") {
        onNotice(m);
    } else if (m.command == "ERROR") {
        serverError_ = shown(m.param(0));
        // Some servers (ngircd) refuse a wrong or missing password with ERROR alone, no 464,
        // and close the connection right after it.
        if (active_ && state_ == State::Registering &&
            serverError_.contains(QStringLiteral("password"), Qt::CaseInsensitive))
            finish(EndKind::Error, PlayError::WrongPassword, serverError_);
    } else if (m.command == "NICK") {
        if (sameIrcName(m.nick(), nick_) && !m.param(0).empty())
            nick_ = m.param(0); // the server may change it
    } else if (m.command == "KICK") {
        if (sameIrcName(m.param(0), target_.channel) && sameIrcName(m.param(1), nick_))
            onKicked(m);
    } else if (m.command == "JOIN") {
        if (state_ == State::Joining && sameIrcName(m.nick(), nick_) &&
            sameIrcName(m.param(0), target_.channel))
            onJoined(m);
    } else if (const int code = numericCode(m.command); code >= 0) {
        handleNumeric(m, code);
    }
}

void PlaySession::handleNumeric(const IrcMessage& m, int code) {
    const QString said = shown(m.params.empty() ? std::string() : m.params.back());
    const bool playing = state_ == State::Playing || state_ == State::Paused;
    switch (code) {
    case 1:
        if (state_ != State::Registering)
            return; // a second welcome changes nothing
        if (!m.param(0).empty())
            nick_ = m.param(0);
        setState(State::Joining);
        armWatchdog();
        send("JOIN " + target_.channel);
        return;
    case 4:
        onServerVersion(m.param(2));
        return;
    case 433:
    case 437:
        if (state_ == State::Registering)
            onNickInUse();
        return;
    case 432:
        if (state_ == State::Registering)
            finish(EndKind::Error, PlayError::BadNick, said);
        return;
    case 464:
        if (state_ == State::Registering)
            finish(EndKind::Error, PlayError::WrongPassword, said);
        return;
    case 404:
        if (active_ && playing)
            onLineRefused(said);
        return;
    case 263: // try again later
    case 439: // target change too fast
        onNotice(m);
        return;
    }
    if (state_ != State::Joining)
        return;
    const PlayError joinError = code == 474   ? PlayError::Banned
                                : code == 473 ? PlayError::InviteOnly
                                : code == 471 ? PlayError::ChannelFull
                                : code == 475 ? PlayError::BadChannelKey
                                              : PlayError::None;
    if (joinError != PlayError::None)
        finish(EndKind::Error, joinError, said);
    else if (code == 403 || code == 405 || code == 476 || code == 477)
        finish(EndKind::Error, PlayError::Other, said);
}

void PlaySession::onNickInUse() {
    if (nickRetries_ >= kNickRetries) {
        finish(EndKind::Error, PlayError::NickInUse);
        return;
    }
    ++nickRetries_;
    nick_ += '_';
    send("NICK " + nick_);
}

// Out of the channel, the connection is of no use for the next play either.
void PlaySession::onKicked(const IrcMessage& m) {
    const QString why = QStringLiteral("Kicked from the channel: ") + shown(m.param(2));
    if (active_)
        finish(EndKind::Error, PlayError::Other, why);
    quit();
}

void PlaySession::onJoined(const IrcMessage& m) {
    user_ = m.user();
    host_ = m.host();
    emit prefixShown({user_, host_});
    watchdog_.stop();
    setState(State::Ready);
    emit logLine(QStringLiteral("Joined %1 as %2.")
                     .arg(text::cp1252::decode(target_.channel), text::cp1252::decode(nick_)));
    if (playPending_) {
        playPending_ = false;
        startPlaying();
    }
}

void PlaySession::startPlaying() {
    // Now the real prefix is known: nick as registered, user and host as the server shows them.
    Preparation ready = prepareLines(source_, {nick_, target_.channel, user_, host_});
    if (!ready.problems.empty()) {
        refused_ = std::move(ready.problems);
        finish(EndKind::Refused);
        return;
    }
    lines_ = std::move(ready.lines);
    setState(State::Playing);
    emit progress(next_, total());
    sendNext();
}

void PlaySession::startCheck() {
    pace_.stop();
    checking_ = true;
    send("PING :" + std::string(kCheckToken) + std::to_string(++checks_));
    armWatchdog();
}

// Lines sent after the refused one are refused too while the reason lasts; the check counts
// them all before the play ends.
void PlaySession::onLineRefused(const QString& said) {
    if (refusedLines_++ == 0)
        refusal_ = said;
    if (!checking_)
        startCheck();
}

void PlaySession::onChecked() {
    if (refusedLines_ == 0) {
        finish(EndKind::Done);
        return;
    }
    next_ = std::max(0, next_ - refusedLines_);
    finish(EndKind::Error, PlayError::CannotSend, refusal_);
}

void PlaySession::onSslErrors(const QList<QSslError>& errors) {
    bool allTrusted = true;
    for (const QSslError& e : errors)
        allTrusted = allTrusted && trusted_.contains(e);
    if (allTrusted)
        return; // ignoreSslErrors() was given exactly these before connecting
    const QSslCertificate presented = socket_ ? socket_->peerCertificate() : QSslCertificate();
    if (socket_ && pins_.accepts(presented, errors)) {
        socket_->ignoreSslErrors();
        return;
    }
    lastSslErrors_ = errors;
    lastPresented_ = presented;
    QStringList texts;
    for (const QSslError& e : errors)
        texts << e.errorString();
    if (active_)
        finish(EndKind::Error, PlayError::Untrusted, texts.join(QStringLiteral("; ")));
}

void PlaySession::onSocketError() {
    if (!socket_)
        return;
    const QAbstractSocket::SocketError error = socket_->error();
    const QString detail = serverError_.isEmpty() ? socket_->errorString() : serverError_;
    if (!active_) {
        emit logLine(QStringLiteral("Connection ended: ") + detail);
        quit();
        return;
    }
    finish(EndKind::Error, playErrorOf(error), detail);
}

void PlaySession::onDisconnected() {
    if (active_) {
        finish(EndKind::Error, PlayError::Closed, serverError_);
        return;
    }
    emit logLine(QStringLiteral("Disconnected."));
    quit();
}

} // namespace vextil::play
