// The InspIRCd launcher: its server takes registrations and the password, restarts on the
// same port, and holds Debian's flood settings: a client that floods it is disconnected.
#include "support/inspircd_server.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QtTest>

using vextil::testing::InspircdOptions;
using vextil::testing::InspircdServer;

namespace {

// Reads (bounded) until `part` arrives or the connection ends; returns all that was read.
QByteArray readUntil(QTcpSocket& socket, const QByteArray& part, int timeoutMs = 10000) {
    // Gathers all reads in one buffer, so a `part` split between two reads is still found. The
    // caller has to look for it in the result, since a timeout or a closed connection returns too.
    QByteArray seen;
    QDeadlineTimer deadline(timeoutMs);
    while (!seen.contains(part) && !deadline.hasExpired() &&
           socket.state() == QAbstractSocket::ConnectedState) {
        // Waits in slices of 200 ms so that the deadline and the connection's state are looked at
        // again between them.
        if (socket.waitForReadyRead(200))
            seen += socket.readAll();
    }
    // Picks up what was still buffered when the loop ended, such as the last words of a server
    // that then closed the connection.
    return seen + socket.readAll();
}

// PASS has to come before NICK and USER, which complete the registration. An empty `pass` sends
// none.
QByteArray registerOn(QTcpSocket& socket, const QByteArray& nick, const QByteArray& pass = {}) {
    if (!pass.isEmpty())
        socket.write("PASS " + pass + "\r\n");
    socket.write("NICK " + nick + "\r\nUSER u 0 * :test\r\n");
    return readUntil(socket, " 001 ");
}

bool connectTo(QTcpSocket& socket, const InspircdServer& server) {
    socket.connectToHost(InspircdServer::host(), server.port());
    return socket.waitForConnected(5000);
}

} // namespace

class TestInspircdServer : public QObject {
    Q_OBJECT
private slots:
    void init() {
        if (!InspircdServer::available())
            QSKIP("InspIRCd is not installed");
    }

    void clientRegistersWithThePasswordOnly() {
        InspircdOptions options;
        options.password = QStringLiteral("letmein");
        InspircdServer server(options);
        QVERIFY2(server.start(), qPrintable(server.error()));
        QTcpSocket wrong;
        QVERIFY(connectTo(wrong, server));
        // A server that closes the connection on refusal ends the wait early; one that stays
        // silent costs the full ten seconds.
        QVERIFY(!registerOn(wrong, "wrong", "nope").contains(" 001 "));
        QTcpSocket right;
        QVERIFY(connectTo(right, server));
        const QByteArray seen = registerOn(right, "right", "letmein");
        QVERIFY2(seen.contains(" 001 right "), seen.constData());
    }

    // Debian's receive queue of 8 KiB: sixty 400-byte lines at once are too many.
    void floodIsDisconnected() {
        InspircdServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        QTcpSocket flooder;
        QVERIFY(connectTo(flooder, server));
        QVERIFY(registerOn(flooder, "flooder").contains(" 001 "));
        flooder.write("JOIN #art\r\n");
        // The echo shows that the join took effect, so the lines that follow come from a member of
        // the channel.
        QVERIFY(readUntil(flooder, " JOIN ").contains(" JOIN "));
        QByteArray lines;
        // Each line is 14 + 400 + 2 = 416 bytes, within IRC's limit of 512, so only the amount is
        // at fault: 60 of them make 24,960 bytes, over three times the 8,192 of the queue.
        for (int i = 0; i < 60; ++i)
            lines += "PRIVMSG #art :" + QByteArray(400, 'x') + "\r\n";
        flooder.write(lines);
        const QByteArray said = readUntil(flooder, "RecvQ exceeded");
        QVERIFY2(said.contains("RecvQ exceeded"), said.right(300).constData());
    }

    void killThenRestartOnTheSamePort() {
        InspircdServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        const quint16 port = server.port();
        server.kill();
        QVERIFY(!server.isRunning());
        QTcpSocket refused;
        // Must run between kill() and restart(). A refusal, unlike a timeout, shows that nothing
        // listens on the port any more.
        refused.connectToHost(InspircdServer::host(), port);
        QVERIFY(!refused.waitForConnected(2000));
        QCOMPARE(refused.error(), QAbstractSocket::ConnectionRefusedError);
        QVERIFY2(server.restart(), qPrintable(server.error()));
        QCOMPARE(server.port(), port);
        QTcpSocket again;
        QVERIFY(connectTo(again, server));
        QVERIFY(registerOn(again, "again").contains(" 001 again "));
    }
};

QTEST_GUILESS_MAIN(TestInspircdServer)
#include "tst_inspircd_server.moc"
