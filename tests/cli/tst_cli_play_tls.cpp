#include "cli_process.h"
#include "support/file_bytes.h"
#include "support/irc_observer.h"
#include "support/ngircd_server.h"
#include "support/temp_folder.h"

#include <QSslSocket>
#include <QtTest>

using namespace vextil::testing;

namespace {

// Runs openssl with the arguments; its output, or nothing when it failed.
std::optional<QByteArray> openssl(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("openssl"), arguments);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(5000);
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput();
}

// "AB:CD:..." as openssl gives a certificate's SHA-256 fingerprint.
QByteArray fingerprintOf(const QString& pem) {
    const QByteArray said =
        openssl({"x509", "-noout", "-fingerprint", "-sha256", "-in", pem}).value_or(QByteArray());
    return said.mid(said.indexOf('=') + 1).trimmed();
}

} // namespace

// vextil32 play --tls against an ngircd of the test's own that serves a self-signed
// certificate or one signed by a private authority, and the ways to trust it.
class TestCliPlayTls : public QObject, TempFolder {
    Q_OBJECT

    QString other_;      // a certificate the server does not present
    QByteArray otherFp_; // its fingerprint
    QString authority_;  // a private authority, and the server certificate it signed
    QString signedCert_;
    QString signedKey_;
    QString art_;

    // A private authority, and a certificate for 127.0.0.1 that it signed.
    bool makeAuthority() {
        authority_ = at(QStringLiteral("authority.pem"));
        signedCert_ = at(QStringLiteral("signed.pem"));
        signedKey_ = at(QStringLiteral("signed-key.pem"));
        const QString request = at(QStringLiteral("signed.csr"));
        const QString extensions = at(QStringLiteral("signed.cnf"));
        return putFile(extensions, "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n") &&
               openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-keyout", at(QStringLiteral("authority-key.pem")), "-out",
                        authority_, "-days", "2", "-subj", "/CN=Private test authority"}) &&
               openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-keyout", signedKey_, "-out", request, "-subj",
                        "/CN=127.0.0.1"}) &&
               openssl({"x509", "-req", "-in", request, "-CA", authority_, "-CAkey",
                        at(QStringLiteral("authority-key.pem")), "-set_serial", "1", "-days", "2",
                        "-extfile", extensions, "-out", signedCert_});
    }

    // The row's words with the files and fingerprints of this run put in.
    QStringList filledIn(const QStringList& trust, const NgircdServer& server) const {
        const QByteArray fp = fingerprintOf(server.certificatePath());
        QStringList filled;
        for (QString word : trust) {
            word.replace(QStringLiteral("{cert}"), server.certificatePath());
            word.replace(QStringLiteral("{der}"), at(QStringLiteral("server.der")));
            word.replace(QStringLiteral("{other}"), other_);
            word.replace(QStringLiteral("{fp}"), QString::fromLatin1(fp));
            word.replace(QStringLiteral("{bare-fp}"),
                         QString::fromLatin1(fp).remove(QLatin1Char(':')).toLower());
            word.replace(QStringLiteral("{other-fp}"), QString::fromLatin1(otherFp_));
            word.replace(QStringLiteral("{authority}"), authority_);
            word.replace(QStringLiteral("{authority-fp}"),
                         QString::fromLatin1(fingerprintOf(authority_)));
            filled << word;
        }
        return filled;
    }

    // Rows of plays() against a server with a self-signed certificate.
    static void addSelfSignedRows() {
        QTest::newRow("untrusted") << false << "127.0.0.1" << QStringList() << false;
        QTest::newRow("its certificate")
            << false << "127.0.0.1" << QStringList{"--tls-cert", "{cert}"} << true;
        QTest::newRow("its certificate, DER")
            << false << "127.0.0.1" << QStringList{"--tls-cert", "{der}"} << true;
        QTest::newRow("its fingerprint")
            << false << "127.0.0.1" << QStringList{"--tls-fingerprint", "{fp}"} << true;
        QTest::newRow("its fingerprint, bare lower case")
            << false << "127.0.0.1" << QStringList{"--tls-fingerprint", "{bare-fp}"} << true;
        QTest::newRow("one of several pins")
            << false << "127.0.0.1" << QStringList{"--tls-fingerprint", "{other-fp}", "--tls-cert",
                                                   "{other}",           "--tls-cert", "{cert}"}
            << true;
        // The certificate is made for 127.0.0.1: a pin answers for the name too.
        QTest::newRow("another name, pinned")
            << false << "localhost" << QStringList{"--tls-cert", "{cert}"} << true;
        QTest::newRow("another name, untrusted") << false << "localhost" << QStringList() << false;
        QTest::newRow("another certificate")
            << false << "127.0.0.1" << QStringList{"--tls-cert", "{other}"} << false;
        QTest::newRow("another fingerprint")
            << false << "127.0.0.1" << QStringList{"--tls-fingerprint", "{other-fp}"} << false;
    }

private Q_SLOTS:
    void initTestCase() {
        if (!NgircdServer::available() || !QSslSocket::supportsSsl())
            QSKIP("ngircd, openssl or a TLS backend is missing");
        other_ = at(QStringLiteral("other.pem"));
        QVERIFY(openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt",
                         "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                         at(QStringLiteral("other-key.pem")), "-out", other_, "-days", "2", "-subj",
                         "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"}));
        otherFp_ = fingerprintOf(other_);
        QCOMPARE(otherFp_.size(), 95); // 32 bytes in hex with colons between
        QVERIFY(makeAuthority());
        art_ = at(QStringLiteral("art.txt"));
        writeBytes(art_, "\x03"
                         "4,4  \x03"
                         "\r\nover TLS\r\n");
    }

    // Trusted, the lines arrive over TLS; untrusted, nothing is sent, and the message gives
    // the certificate's fingerprint and the options that trust it.
    void plays_data() {
        QTest::addColumn<bool>("byAuthority"); // the server's certificate: signed, or self-signed
        QTest::addColumn<QString>("host");
        QTest::addColumn<QStringList>("trust");
        QTest::addColumn<bool>("arrives");
        addSelfSignedRows();
        // The authority vouches for the names it signed, as the system's authorities do; its
        // fingerprint pins the authority's own certificate, which no server presents.
        QTest::newRow("private authority, untrusted")
            << true << "127.0.0.1" << QStringList() << false;
        QTest::newRow("its authority")
            << true << "127.0.0.1" << QStringList{"--tls-cert", "{authority}"} << true;
        QTest::newRow("its authority, another name")
            << true << "localhost" << QStringList{"--tls-cert", "{authority}"} << false;
        QTest::newRow("its authority's fingerprint")
            << true << "127.0.0.1" << QStringList{"--tls-fingerprint", "{authority-fp}"} << false;
        QTest::newRow("its own certificate, another name")
            << true << "localhost" << QStringList{"--tls-cert", "{cert}"} << true;
    }
    void plays() {
        QFETCH(bool, byAuthority);
        QFETCH(QString, host);
        QFETCH(QStringList, trust);
        QFETCH(bool, arrives);
        NgircdOptions options;
        options.tls = true;
        if (byAuthority) {
            options.certificateFile = signedCert_;
            options.keyFile = signedKey_;
        }
        NgircdServer server(options);
        QVERIFY2(server.start(), qPrintable(server.error()));
        QVERIFY(openssl({"x509", "-in", server.certificatePath(), "-outform", "der", "-out",
                         at(QStringLiteral("server.der"))}));
        IrcObserver watcher("watcher");
        QVERIFY2(watcher.joinChannel(server.host(), server.port(), "#art"),
                 qPrintable(watcher.error()));
        QStringList arguments{
            "play",    "--server", host,     "--port",    QString::number(server.tlsPort()),
            "--tls",   "--nick",   "artist", "--channel", "#art",
            "--delay", "20"};
        arguments << filledIn(trust, server) << art_;
        const CliRun run = runCli(arguments, at(QStringLiteral("config")));
        const QByteArray fp = fingerprintOf(server.certificatePath());
        if (arrives) {
            QCOMPARE(run.exitCode, 0);
            QVERIFY2(run.err.endsWith("vextil32: All 2 lines were sent.\n"), run.err.constData());
            QTRY_COMPARE_WITH_TIMEOUT(watcher.textsFrom("artist"),
                                      (QList<QByteArray>{"\x03"
                                                         "4,4  \x03",
                                                         "over TLS"}),
                                      10000);
            // The server's log names the player, as the refusals below rely on.
            QVERIFY2(server.output().contains("artist"), server.output().constData());
            return;
        }
        QCOMPARE(run.exitCode, 1);
        const QByteArray told = "vextil32: The server's TLS certificate is not trusted.\n";
        QVERIFY2(run.err.contains(told), run.err.constData());
        QVERIFY2(run.err.contains("SHA-256 fingerprint\n  " + fp + "\n"), run.err.constData());
        QVERIFY2(run.err.contains("--tls-fingerprint"), run.err.constData());
        QVERIFY2(run.err.contains("0 of 2 lines arrived."), run.err.constData());
        // The window's ways on are not the command line's.
        QVERIFY2(!run.err.contains("this session only"), run.err.constData());
        QVERIFY2(!run.err.contains("Resume"), run.err.constData());
        // Nothing reached the server: once the watcher's own PING comes back, no sign of the
        // player at all.
        QVERIFY(watcher.sendRaw("PING :settled", "settled"));
        for (const QByteArray& line : watcher.lines())
            QVERIFY2(!line.contains("artist"), line.constData());
        QVERIFY2(!server.output().contains("artist"), server.output().constData());
    }

    // What is wrong with the trust options is told before anything connects.
    void refusesBadTrust_data() {
        QTest::addColumn<QStringList>("trust");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("without --tls")
            << QStringList{"--tls-cert", "{other}"} << 2
            << QByteArray("vextil32: --tls-cert is for --tls (see 'vextil32 play --help')\n");
        QTest::newRow("fingerprint without --tls")
            << QStringList{"--tls-fingerprint", "{other-fp}"} << 2
            << QByteArray("vextil32: --tls-fingerprint is for --tls");
        QTest::newRow("short fingerprint")
            << QStringList{"--tls", "--tls-fingerprint", "AB:CD"} << 2
            << QByteArray("vextil32: --tls-fingerprint takes the 64 hex digits of a SHA-256 "
                          "fingerprint, not 'AB:CD'");
        QTest::newRow("missing file")
            << QStringList{"--tls", "--tls-cert", "{missing}"} << 3
            << QByteArray("missing.pem: could not be read: No such file or directory\n");
        QTest::newRow("not a certificate")
            << QStringList{"--tls", "--tls-cert", "{art}"} << 3
            << QByteArray("art.txt: holds no certificate (PEM or DER)\n");
    }
    void refusesBadTrust() {
        QFETCH(QStringList, trust);
        QFETCH(int, code);
        QFETCH(QByteArray, said);
        // Nothing listens there; a connection would fail with another message.
        QStringList arguments{"play",   "--server", "127.0.0.1", "--port", "1",
                              "--nick", "artist",   "--channel", "#art"};
        for (QString word : trust) {
            word.replace(QStringLiteral("{other}"), other_);
            word.replace(QStringLiteral("{other-fp}"), QString::fromLatin1(otherFp_));
            word.replace(QStringLiteral("{missing}"), at(QStringLiteral("missing.pem")));
            word.replace(QStringLiteral("{art}"), art_);
            arguments << word;
        }
        arguments << art_;
        const CliRun run = runCli(arguments, at(QStringLiteral("config")));
        QCOMPARE(run.exitCode, code);
        QVERIFY2(run.err.contains(said), run.err.constData());
        QVERIFY2(!run.err.contains("password"), run.err.constData());
        QCOMPARE(run.out, QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestCliPlayTls)
#include "tst_cli_play_tls.moc"
