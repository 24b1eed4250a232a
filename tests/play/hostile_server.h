#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <vector>

namespace vextil::testing {

// How a HostileServer misbehaves. Between its mischief it plays along just far enough for a
// play: a welcome after USER, the join echo after JOIN, a PONG for each PING.
struct Mischief {
    QByteArray lineEnd = "\r\n"; // what ends each of its own lines
    QByteArray beforeWelcome;    // raw bytes sent after USER, before the welcome
    QByteArray afterJoin;        // raw bytes sent right after the join echo
    bool welcome = true;         // false: never says anything at all
    bool closeAfterJoin = false; // closes right after afterJoin (mid-line, say)
    qint64 endlessLine = 0;      // after the join, this many bytes of one line without end
    int pings = 0;               // after the join, this many PINGs at once
    QByteArray pingToken = "flood";
    bool stopReadingAtJoin = false; // reads nothing more after the JOIN
    bool answerPings = true;        // false: no PONG ever
    bool echo = false;              // sends the player the copy of a line addressed to it too
    int noticeAfterLines = 0;       // after this many lines, a notice that they come too fast
    int closeAtLine = 0; // closes when this PRIVMSG of the connection comes, answering nothing
};

// An IRC server of the test's own, in the test's process, on 127.0.0.1 and a free port, for
// one client at a time. Records every byte the client sent.
class HostileServer : public QObject {
public:
    explicit HostileServer(Mischief mischief)
        : mischief_(std::move(mischief)) {
        connect(&server_, &QTcpServer::newConnection, this, &HostileServer::onConnection);
        clock_.start();
    }
    bool listen() { return server_.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return server_.serverPort(); }

    // Everything the client sent, as sent.
    const QByteArray& received() const { return received_; }
    // The client's commands, split at CR LF (a stray CR, LF or NUL stays inside one).
    QList<QByteArray> commands() const {
        QList<QByteArray> all = received_.split('\n');
        QList<QByteArray> commands;
        for (QByteArray c : all) {
            if (c.endsWith('\r'))
                c.chop(1);
            if (!c.isEmpty())
                commands << c;
        }
        return commands;
    }
    int count(const QByteArray& start) const {
        int n = 0;
        for (const QByteArray& c : commands())
            n += c.startsWith(start);
        return n;
    }
    qint64 endlessSent() const { return endlessSent_; }
    // When each PRIVMSG came, in milliseconds since the server was made.
    const std::vector<qint64>& lineTimes() const { return lineTimes_; }
    // For each PRIVMSG, how many lines the server had confirmed (a copy of the line to the
    // sender, or a PONG to a PING after it) before the read that brought the PRIVMSG: what
    // the client could have known when it sent it.
    const std::vector<int>& confirmedBeforeLines() const { return confirmedBeforeLines_; }
    // How many of the connection's lines the server has confirmed.
    int confirmed() const { return confirmed_; }
    bool clientGone() const {
        return !client_ || client_->state() != QAbstractSocket::ConnectedState;
    }

private:
    void onConnection() {
        QTcpSocket* s = server_.nextPendingConnection();
        client_ = s;
        connect(s, &QTcpSocket::readyRead, this, &HostileServer::onReadyRead);
        connect(s, &QTcpSocket::bytesWritten, this, &HostileServer::goOnEndless);
        connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
    }

    void say(const QByteArray& line) { client_->write(line + mischief_.lineEnd); }

    void onReadyRead() {
        if (readingStopped_)
            return;
        received_ += client_->readAll();
        confirmedBeforeRead_ = confirmed_;
        qsizetype end;
        while (!readingStopped_ && (end = received_.indexOf('\n', handled_)) >= 0) {
            QByteArray line = received_.mid(handled_, end - handled_);
            handled_ = end + 1;
            if (line.endsWith('\r'))
                line.chop(1);
            answer(line);
        }
    }

    void answer(const QByteArray& line) {
        if (line.startsWith("NICK "))
            nick_ = line.mid(5);
        else if (line.startsWith("USER ") && mischief_.welcome) {
            client_->write(mischief_.beforeWelcome);
            say(":hostile 001 " + nick_ + " :Welcome");
        } else if (line.startsWith("PING ") && mischief_.answerPings) {
            say(":hostile PONG hostile " + line.mid(5));
            confirmed_ = int(lineTimes_.size());
        } else if (line.startsWith("PRIVMSG "))
            onPrivmsg(line);
        else if (line.startsWith("JOIN "))
            onJoin(line.mid(5));
    }

    void onJoin(const QByteArray& channel) {
        say(':' + nick_ + "!user@host JOIN " + channel);
        client_->write(mischief_.afterJoin);
        if (mischief_.stopReadingAtJoin) {
            readingStopped_ = true;
            client_->setReadBufferSize(1);
        }
        for (int i = 0; i < mischief_.pings; ++i)
            say("PING :" + mischief_.pingToken);
        if (mischief_.closeAfterJoin) {
            client_->flush();
            client_->disconnectFromHost();
            return;
        }
        if (mischief_.endlessLine > 0) {
            client_->write(":hostile NOTICE " + nick_ + " :");
            endlessStarted_ = true;
            goOnEndless();
        }
    }

    void onPrivmsg(const QByteArray& line) {
        lineTimes_.push_back(clock_.elapsed());
        confirmedBeforeLines_.push_back(confirmedBeforeRead_);
        if (int(lineTimes_.size()) == mischief_.closeAtLine) {
            readingStopped_ = true;
            client_->disconnectFromHost();
            return;
        }
        const QByteArray targets = line.mid(8, line.indexOf(' ', 8) - 8);
        const QByteArray text = line.mid(line.indexOf(" :") + 2);
        if (mischief_.echo && targets.split(',').contains(nick_)) {
            say(':' + nick_ + "!user@host PRIVMSG " + nick_ + " :" + text);
            confirmed_ = int(lineTimes_.size());
        }
        if (int(lineTimes_.size()) == mischief_.noticeAfterLines)
            say(":hostile NOTICE " + nick_ + " :*** Message flood detected, slow down");
    }

    // Writes the endless line a piece at a time, as the client takes it.
    void goOnEndless() {
        constexpr qint64 kPiece = 64 * 1024;
        if (!client_ || !endlessStarted_)
            return;
        while (endlessSent_ < mischief_.endlessLine && client_->bytesToWrite() < kPiece) {
            client_->write(QByteArray(kPiece, 'x'));
            endlessSent_ += kPiece;
        }
    }

    Mischief mischief_;
    QTcpServer server_;
    QPointer<QTcpSocket> client_;
    QByteArray nick_;
    QByteArray received_;
    qsizetype handled_ = 0;
    bool readingStopped_ = false;
    std::vector<qint64> lineTimes_;
    std::vector<int> confirmedBeforeLines_;
    int confirmed_ = 0;
    int confirmedBeforeRead_ = 0;
    QElapsedTimer clock_;
    bool endlessStarted_ = false;
    qint64 endlessSent_ = 0;
};

} // namespace vextil::testing
