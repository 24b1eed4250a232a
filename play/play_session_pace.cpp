// The pace of a play: one line per delay, or the automatic pace (AutoPace) fed by the server's
// copies of the lines, PONGs and flood notices.
#include "play/play_session.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSslSocket>

#include <charconv>

namespace vextil::play {

namespace {

// The token of a PING that confirms the lines before it; the count of this connection's lines
// follows it.
constexpr std::string_view kPaceToken = "vextil-pace";

qint64 nowMs() {
    return QDeadlineTimer::current().deadline();
}

// Words servers use when they throttle or are about to drop a client for flooding.
bool saysTooFast(std::string_view text) {
    static const QRegularExpression words(
        QStringLiteral("flood|throttl|too fast|slow down|excess|rate limit|try again"),
        QRegularExpression::CaseInsensitiveOption);
    return words.match(QString::fromLatin1(text.data(), qsizetype(text.size()))).hasMatch();
}

} // namespace

void PlaySession::sendNext() {
    if (state_ != State::Playing || checking_ || !socket_)
        return;
    if (next_ >= total()) {
        finish(EndKind::Done);
        return;
    }
    if (options_.pace == Pace::Fixed)
        sendNextFixed();
    else
        sendNextPaced();
}

void PlaySession::sendNextFixed() {
    sendLine();
    if (next_ < total())
        pace_.start(options_.delayMs);
    else
        startCheck();
}

// Sends what the automatic pace allows now, then waits for its time or for a confirmation.
void PlaySession::sendNextPaced() {
    if (pacedFrom_ < 0) {
        pacedFrom_ = next_;
        pacedAfter_ = autoPace_.sentCount();
    }
    while (next_ < total()) {
        const qint64 wait = autoPace_.waitMs(lines_[std::size_t(next_)].text.size(), nowMs());
        if (wait < 0) {
            armWatchdog(); // a server that stops confirming ends the play
            return;
        }
        if (wait > 0) {
            pace_.start(int(wait));
            return;
        }
        autoPace_.sent(lines_[std::size_t(next_)].text.size(), nowMs());
        sendLine();
        // Without copies of its lines, a full window asks the server with a PING.
        if (pingEachLine_ || (!autoPace_.echoes() && autoPace_.unconfirmed() >= autoPace_.window()))
            send("PING :" + std::string(kPaceToken) + std::to_string(autoPace_.sentCount()));
        if (!socket_ || state_ != State::Playing)
            return;
    }
    startCheck();
}

// At the automatic pace every line also goes to the sender itself: the copy coming back says
// the server took the line, at no cost of a command of its own.
void PlaySession::sendLine() {
    const std::string& text = lines_[std::size_t(next_)].text;
    if (options_.pace == Pace::Automatic && !pingEachLine_)
        send("PRIVMSG " + target_.channel + "," + nick_ + " :" + text);
    else
        send("PRIVMSG " + target_.channel + " :" + text);
    ++next_;
    emit progress(next_, total());
}

bool PlaySession::isEcho(const IrcMessage& m) const {
    return options_.pace == Pace::Automatic && m.command == "PRIVMSG" && m.params.size() >= 1 &&
           sameIrcName(m.nick(), nick_) && sameIrcName(m.params[0], nick_);
}

// ngircd counts a message to two targets as a second of penalty, and a PING as little: there
// the lines go to the channel alone, each followed by a PING.
void PlaySession::onServerVersion(std::string_view version) {
    pingEachLine_ = QByteArrayView(version.data(), qsizetype(version.size()))
                        .startsWith(QByteArrayView("ngircd"));
}

void PlaySession::onPacePong(std::string_view token) {
    if (token.substr(0, kPaceToken.size()) != kPaceToken)
        return;
    const std::string_view digits = token.substr(kPaceToken.size());
    int count = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (ec != std::errc() || end != digits.data() + digits.size())
        return;
    autoPace_.confirmedUpTo(count);
    onPaceConfirmed();
}

void PlaySession::onPaceConfirmed() {
    confirmationsDue_ = true;
}

// Confirmations take effect at once, even during a wait, but only once everything read with
// them has been handled: a flood notice that came along slows the lines they release. What
// goes then is what the pace allows: the room confirmed in the window, after the gap a flood
// notice asks for.
void PlaySession::takeConfirmations() {
    if (!confirmationsDue_)
        return;
    confirmationsDue_ = false;
    if (state_ != State::Playing || checking_ || options_.pace != Pace::Automatic)
        return;
    pace_.stop();
    watchdog_.stop();
    sendNext();
}

void PlaySession::onNotice(const IrcMessage& m) {
    // From the server itself, not from another user.
    const bool fromServer = m.prefix.empty() || m.prefix.find('!') == std::string::npos;
    if (!fromServer || options_.pace != Pace::Automatic || m.params.empty() ||
        !saysTooFast(m.params.back()))
        return;
    autoPace_.throttled();
    emit logLine(QStringLiteral("The server asks for fewer lines at a time: slowing down to a "
                                "line every %1 ms.")
                     .arg(autoPace_.minGapMs()));
}

} // namespace vextil::play
