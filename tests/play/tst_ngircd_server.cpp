// The test server launcher: the servers it starts take registrations, on TLS with the
// certificate it made, and it ends and restarts its own server on the same port.
#include "support/ngircd_server.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QtTest>

using vextil::testing::NgircdOptions;
using vextil::testing::NgircdServer;

namespace {

// Registers as `nick` and returns what the server said up to its welcome (001), or up to the
// bounded wait's end.
QByteArray registerOn(QTcpSocket& socket, const QByteArray& nick, const QByteArray& pass = {}) {
    // The password must precede NICK and USER, which complete the registration; with an empty
    // `pass` no PASS is sent.
    if (!pass.isEmpty())
        socket.write("PASS " + pass + "\r\n");
    socket.write("NICK " + nick + "\r\nUSER u 0 * :test\r\n");
    QByteArray seen;
    QDeadlineTimer deadline(10000);
    // Ends on the welcome, the deadline or a lost connection, so callers must look for 001 in the
    // result themselves.
    while (!seen.contains(" 001 ") && !deadline.hasExpired() &&
           socket.state() == QAbstractSocket::ConnectedState) {
        if (socket.waitForReadyRead(200))
            seen += socket.readAll();
    }
    return seen;
}

} // namespace

class TestNgircdServer : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test, and a skip here leaves out that test's body.
    void init() {
        if (!NgircdServer::available())
            QSKIP("ngircd or openssl is not installed");
    }

    void plainClientRegisters() {
        NgircdServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        QTcpSocket socket;
        socket.connectToHost(NgircdServer::host(), server.port());
        QVERIFY(socket.waitForConnected(5000));
        const QByteArray seen = registerOn(socket, "plain");
        QVERIFY2(seen.contains(" 001 plain "), seen.constData());
    }

    void passwordIsRequiredWhenSet() {
        NgircdOptions options;
        options.password = QStringLiteral("letmein");
        NgircdServer server(options);
        QVERIFY2(server.start(), qPrintable(server.error()));
        QTcpSocket wrong;
        wrong.connectToHost(NgircdServer::host(), server.port());
        QVERIFY(wrong.waitForConnected(5000));
        // The loop in registerOn stops once the server drops the connection, so a prompt refusal
        // does not use up the ten seconds.
        QVERIFY(!registerOn(wrong, "wrong", "nope").contains(" 001 "));
        QTcpSocket right;
        right.connectToHost(NgircdServer::host(), server.port());
        QVERIFY(right.waitForConnected(5000));
        QVERIFY(registerOn(right, "right", "letmein").contains(" 001 right "));
    }

    // The made certificate is the one served: trusting exactly it is enough to connect.
    void tlsServesTheMadeCertificate() {
        NgircdOptions options;
        options.tls = true;
        NgircdServer server(options);
        QVERIFY2(server.start(), qPrintable(server.error()));
        // A missing TLS backend fails this test instead of skipping it.
        QVERIFY(QSslSocket::supportsSsl());
        const auto certificates = QSslCertificate::fromPath(server.certificatePath());
        // Exactly one, so that the trust set up below rests on a single certificate.
        QCOMPARE(certificates.size(), 1);
        QSslSocket socket;
        QSslConfiguration config = socket.sslConfiguration();
        // Replaces the default authorities instead of adding to them, so the system's own cannot
        // make the handshake succeed.
        config.setCaCertificates(certificates);
        // `config` is a copy, so it takes effect only once set back, and that has to happen before
        // the handshake starts.
        socket.setSslConfiguration(config);
        socket.connectToHostEncrypted(NgircdServer::host(), server.tlsPort());
        // No error is ignored here, so this succeeds only if the chain verifies and the
        // certificate fits the host name connected to.
        QVERIFY2(socket.waitForEncrypted(10000), qPrintable(socket.errorString()));
        // QSslSocket is a QTcpSocket, so the same helper registers over the encrypted connection.
        QVERIFY(registerOn(socket, "secure").contains(" 001 secure "));
    }

    void killThenRestartOnTheSamePort() {
        NgircdServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        // Kept from before the kill, to compare with the port after the restart.
        const quint16 port = server.port();
        server.kill();
        QVERIFY(!server.isRunning());
        QTcpSocket refused;
        refused.connectToHost(NgircdServer::host(), port);
        QVERIFY(!refused.waitForConnected(2000));
        // Refused rather than timed out: the killed server has let go of its listening port.
        QCOMPARE(refused.error(), QAbstractSocket::ConnectionRefusedError);
        QVERIFY2(server.restart(), qPrintable(server.error()));
        QCOMPARE(server.port(), port);
        QTcpSocket again;
        again.connectToHost(NgircdServer::host(), port);
        QVERIFY(again.waitForConnected(5000));
        QVERIFY(registerOn(again, "again").contains(" 001 again "));
    }
};

// Provides the QCoreApplication without needing a display.
QTEST_GUILESS_MAIN(TestNgircdServer)
#include "tst_ngircd_server.moc"
