#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpSocket>

#include <vector>

namespace vextil::testing {

// A small IRC client for tests: joins a channel and records, with arrival times, every message
// to it exactly as the server relays it. It also sends raw commands (modes, say).
class IrcObserver : public QObject {
    Q_OBJECT
public:
    struct Message {
        qint64 atMs = 0;    // on a monotonic clock shared by all observers
        QByteArray from;    // the sender's nick
        QByteArray command; // PRIVMSG or NOTICE
        QByteArray text;    // the trailing parameter, byte for byte
    };

    explicit IrcObserver(QByteArray nick, QObject* parent = nullptr);

    // Connects, registers and joins; waits (bounded) for the join echo. False with error().
    bool joinChannel(const QString& host, quint16 port, const QByteArray& channel,
                     int timeoutMs = 10000);
    // Sends a raw line and waits (bounded) until a line holding `expect` arrives, if given.
    bool sendRaw(const QByteArray& line, const QByteArray& expect = {}, int timeoutMs = 10000);
    // Given before registering, for a server that wants one.
    void setPassword(const QByteArray& password) { password_ = password; }
    bool isConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }

    // Messages to the channel, in arrival order.
    const std::vector<Message>& messages() const { return messages_; }
    // The texts of the messages `nick` sent, in the order they came.
    QList<QByteArray> textsFrom(const QByteArray& nick) const;
    // Every line the server sent, CR LF removed.
    const std::vector<QByteArray>& lines() const { return lines_; }
    // True once a line holding `part` arrived.
    bool saw(const QByteArray& part) const;
    QString error() const { return error_; }

    static qint64 nowMs();

private:
    void onReadyRead();
    bool waitUntil(const QByteArray& part, int timeoutMs);

    QByteArray nick_;
    QByteArray channel_;
    QByteArray password_;
    QTcpSocket socket_;
    QByteArray incoming_;
    std::vector<Message> messages_;
    std::vector<QByteArray> lines_;
    QString error_;
};

} // namespace vextil::testing
