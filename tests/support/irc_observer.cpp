/*
 * Keeps one IRC connection for a test without a thread of its own. Bytes come in through
 * readyRead, and onReadyRead cuts them into lines, answers pings and sorts out the channel's
 * messages; the waiting calls spin short event loops so that this goes on while they block.
 * joinChannel comes first, since it opens the socket and sets the channel that messages are
 * matched against. Lines and messages pile up for the observer's whole life, so the getters also
 * show what came long before.
 */
#include "irc_observer.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace vextil::testing {

namespace {

QElapsedTimer& clock() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

// The sender's nick and the command, and the text after " :" (the message's trailing part).
bool splitMessage(const QByteArray& line, QByteArray& from, QByteArray& command, QByteArray& target,
                  QByteArray& text) {
    if (!line.startsWith(':'))
        return false;
    const qsizetype space1 = line.indexOf(' ');
    const qsizetype space2 = line.indexOf(' ', space1 + 1);
    const qsizetype space3 = line.indexOf(' ', space2 + 1);
    // All three are checked, because a failed search gives -1 and the next one then starts over at
    // 0 and may succeed. `:nick!u@h JOIN #c` has two spaces and is refused here.
    if (space1 < 0 || space2 < 0 || space3 < 0)
        return false;
    const QByteArray prefix = line.mid(1, space1 - 1);
    // For `nick!user@host` this is `nick`. A prefix without '!', such as a server's own, gives
    // left(-1), which is empty.
    from = prefix.left(prefix.indexOf('!'));
    command = line.mid(space1 + 1, space2 - space1 - 1);
    target = line.mid(space2 + 1, space3 - space2 - 1);
    text = line.mid(space3 + 1);
    if (text.startsWith(':'))
        text.remove(0, 1);
    return true;
}

} // namespace

qint64 IrcObserver::nowMs() {
    return clock().elapsed();
}

IrcObserver::IrcObserver(QByteArray nick, QObject* parent)
    : QObject(parent)
    , nick_(std::move(nick)) {
    clock();
    connect(&socket_, &QTcpSocket::readyRead, this, &IrcObserver::onReadyRead);
}

bool IrcObserver::joinChannel(const QString& host, quint16 port, const QByteArray& channel,
                              int timeoutMs) {
    channel_ = channel;
    socket_.connectToHost(host, port);
    if (!socket_.waitForConnected(timeoutMs)) {
        error_ = QStringLiteral("observer cannot connect: ") + socket_.errorString();
        return false;
    }
    if (!password_.isEmpty())
        socket_.write("PASS " + password_ + "\r\n");
    socket_.write("NICK " + nick_ + "\r\nUSER observer 0 * :observer\r\n");
    // The welcome reply repeats the nick, so a nick the server refuses ends in a timeout here.
    if (!waitUntil(" 001 " + nick_ + ' ', timeoutMs)) {
        error_ = QStringLiteral("observer was not welcomed");
        return false;
    }
    if (!sendRaw("JOIN " + channel, " JOIN ", timeoutMs)) {
        error_ = QStringLiteral("observer did not join");
        return false;
    }
    return true;
}

bool IrcObserver::sendRaw(const QByteArray& line, const QByteArray& expect, int timeoutMs) {
    socket_.write(line + "\r\n");
    socket_.flush();
    return expect.isEmpty() || waitUntil(expect, timeoutMs);
}

bool IrcObserver::saw(const QByteArray& part) const {
    for (const QByteArray& line : lines_)
        if (line.contains(part))
            return true;
    return false;
}

bool IrcObserver::waitUntil(const QByteArray& part, int timeoutMs) {
    // Lines from before the call do not count, so an earlier match cannot end this wait.
    const std::size_t from = lines_.size();
    const QDeadlineTimer deadline(timeoutMs);
    const auto seen = [&] {
        for (std::size_t i = from; i < lines_.size(); ++i)
            if (lines_[i].contains(part))
                return true;
        return false;
    };
    while (!seen() && !deadline.hasExpired() && isConnected()) {
        QEventLoop loop;
        // Wakes the loop after 50 ms at the latest, so that the deadline and a lost connection are
        // noticed while the server is silent.
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        connect(&socket_, &QTcpSocket::readyRead, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return seen();
}

void IrcObserver::onReadyRead() {
    incoming_ += socket_.readAll();
    qsizetype end;
    // One read may hold several lines or part of one; an unfinished line stays in incoming_ until
    // its CR LF comes.
    while ((end = incoming_.indexOf("\r\n")) >= 0) {
        const QByteArray line = incoming_.left(end);
        incoming_.remove(0, end + 2);
        lines_.push_back(line);
        if (line.startsWith("PING "))
            socket_.write("PONG " + line.mid(5) + "\r\n");
        QByteArray from, command, target, text;
        if (splitMessage(line, from, command, target, text) &&
            (command == "PRIVMSG" || command == "NOTICE") && target == channel_)
            messages_.push_back({nowMs(), from, command, text});
    }
}

QList<QByteArray> IrcObserver::textsFrom(const QByteArray& nick) const {
    QList<QByteArray> texts;
    for (const Message& m : messages_)
        if (m.from == nick)
            texts << m.text;
    return texts;
}

} // namespace vextil::testing
