/*
 * Checks how CertificatePins judges a certificate together with the TLS errors raised against it,
 * and how fingerprints turn into text and back. One of two fixed certificates is pinned; the other
 * plays a stranger under the same name. Rows pair a certificate with errors and an expected
 * verdict, and each row is put to three sets of pins: one filled from the certificate, one from
 * its fingerprint text, one left empty. The parsing rows follow a text through parseFingerprint
 * into a pin set. No network is used.
 */
#include "play/certificate_pins.h"

#include <QtTest>

using namespace vextil::play;

namespace {

// Two self-signed certificates for "irc.lan" made by openssl req -x509; beside each, the
// fingerprint `openssl x509 -noout -fingerprint -sha256` gave for it.
const char kPinnedPem[] = R"(-----BEGIN CERTIFICATE-----
MIIBjTCCATOgAwIBAgIUMNfyOq1+DRtWfbUCq8rZrFIEk2gwCgYIKoZIzj0EAwIw
EjEQMA4GA1UEAwwHaXJjLmxhbjAeFw0yNjEyMjUxMjQ1MTVaFw0zNjEyMjIxMjQ1
MTVaMBIxEDAOBgNVBAMMB2lyYy5sYW4wWTATBgcqhkjOPQIBBggqhkjOPQMBBwNC
AAT9MpVHDtHG6V4vhwV8l523/Jemf9g1LWFJLLZfj2IdaHvFUX9m909aSEkAKxhG
WSkiBjZJmvWewtAcxqVOr+Plo2cwZTAdBgNVHQ4EFgQUudtbyj5Ta0cORf9Fzhje
7K2LqZUwHwYDVR0jBBgwFoAUudtbyj5Ta0cORf9Fzhje7K2LqZUwDwYDVR0TAQH/
BAUwAwEB/zASBgNVHREECzAJggdpcmMubGFuMAoGCCqGSM49BAMCA0gAMEUCIQDN
8+9BbM2O/a94jbee3KHZqPEC8K2PSDpo6ibqzpylVwIgWxc8JWbUtgLvDfh5WeTb
omTyMN+gVzjjDvhMU+SzALk=
-----END CERTIFICATE-----
)";
// 32 bytes as 64 hex digits and 31 colons, 95 characters in all. The parsing rows derive their
// other spellings from this one.
const char kPinnedFingerprint[] = "B8:C9:0E:23:B4:E1:68:58:3A:B0:87:12:00:A2:62:DB:"
                                  "3E:86:77:4C:4A:FB:07:54:0B:B0:46:F8:F5:21:83:3E";

const char kOtherPem[] = R"(-----BEGIN CERTIFICATE-----
MIIBjDCCATOgAwIBAgIUGhbuI1wEMQv+qMGu0/5UYWUsTs0wCgYIKoZIzj0EAwIw
EjEQMA4GA1UEAwwHaXJjLmxhbjAeFw0yNjEyMjUxMjQ1MTVaFw0zNjEyMjIxMjQ1
MTVaMBIxEDAOBgNVBAMMB2lyYy5sYW4wWTATBgcqhkjOPQIBBggqhkjOPQMBBwNC
AAQ9bdQN5upTkOeUKdaPuruNFDN54+73IL3ixV1+WuHBZntB3gJdK9Ftj/7W74aX
3Hcg43Yp29TapcO7joqfwJ6qo2cwZTAdBgNVHQ4EFgQUo7WMV2u0Ell0mxfLySbc
TGZaxsMwHwYDVR0jBBgwFoAUo7WMV2u0Ell0mxfLySbcTGZaxsMwDwYDVR0TAQH/
BAUwAwEB/zASBgNVHREECzAJggdpcmMubGFuMAoGCCqGSM49BAMCA0cAMEQCIH4N
NxOh3V7tbi/HQ4j59Api7WsdSB06shsWTDTll+87AiBqlxrzzsJVI3Hxz+2J0pFU
OMJx7wrVzFTvbTxb5NczFg==
-----END CERTIFICATE-----
)";

// PEM text that cannot be read gives a null certificate and no other sign, which is why
// initTestCase checks both.
QSslCertificate certificate(const char* pem) {
    return QSslCertificate(QByteArray(pem), QSsl::Pem);
}

} // namespace

class TestCertificatePins : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        // A null certificate would spoil the table: accepted rows would fail, and refused rows
        // could pass without two real certificates being compared.
        QVERIFY(!certificate(kPinnedPem).isNull());
        QVERIFY(!certificate(kOtherPem).isNull());
    }

    // A pin answers for who signed the certificate and for its name, for the pinned
    // certificate only; its dates and its revocation still refuse it.
    void accepts_data() {
        QTest::addColumn<QByteArray>("presented");
        // Held as plain ints in the table; accepts() casts each back to an SslError and ties it to
        // the presented certificate.
        QTest::addColumn<QList<int>>("errors");
        QTest::addColumn<bool>("accepted");
        using E = QSslError;
        const QByteArray pinned = kPinnedPem;
        const QByteArray other = kOtherPem;
        QTest::newRow("self-signed") << pinned << QList<int>{E::SelfSignedCertificate} << true;
        QTest::newRow("self-signed, another name")
            << pinned << QList<int>{E::SelfSignedCertificate, E::HostNameMismatch} << true;
        QTest::newRow("unknown authority")
            << pinned
            << QList<int>{E::UnableToGetLocalIssuerCertificate, E::UnableToVerifyFirstCertificate,
                          E::CertificateUntrusted}
            << true;
        QTest::newRow("self-signed in the chain")
            << pinned << QList<int>{E::SelfSignedCertificateInChain} << true;
        // One error that a pin does not answer for is enough to refuse: the self-signed error
        // beside it is accepted alone in the first row.
        QTest::newRow("expired") << pinned
                                 << QList<int>{E::SelfSignedCertificate, E::CertificateExpired}
                                 << false;
        QTest::newRow("not yet valid") << pinned << QList<int>{E::CertificateNotYetValid} << false;
        QTest::newRow("revoked") << pinned << QList<int>{E::CertificateRevoked} << false;
        // Same error as the first row, so the certificate alone makes the difference.
        QTest::newRow("another certificate")
            << other << QList<int>{E::SelfSignedCertificate} << false;
        // Empty bytes parse to a null certificate, which must match no pin.
        QTest::newRow("no certificate")
            << QByteArray() << QList<int>{E::SelfSignedCertificate} << false;
    }
    void accepts() {
        QFETCH(QByteArray, presented);
        QFETCH(QList<int>, errors);
        QFETCH(bool, accepted);
        const QSslCertificate shown(presented, QSsl::Pem);
        QList<QSslError> said;
        for (int e : errors)
            said << QSslError(QSslError::SslError(e), shown);
        CertificatePins byCertificate;
        byCertificate.add(certificate(kPinnedPem));
        QCOMPARE(byCertificate.accepts(shown, said), accepted);
        CertificatePins byFingerprint;
        // value() throws when the text does not parse, so a broken parser cannot slip an empty
        // digest into the pins.
        byFingerprint.addDigest(parseFingerprint(QLatin1String(kPinnedFingerprint)).value());
        QCOMPARE(byFingerprint.accepts(shown, said), accepted);
        // With nothing pinned even the rows marked accepted are refused, so the acceptance above
        // comes from the pin.
        QVERIFY(!CertificatePins().accepts(shown, said));
    }

    // Written as openssl writes it.
    void fingerprintAsOpensslWritesIt() {
        QCOMPARE(fingerprintText(certificate(kPinnedPem)), QLatin1String(kPinnedFingerprint));
    }

    void parsesFingerprints_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<bool>("valid");
        const QString colons = QLatin1String(kPinnedFingerprint);
        QString bare = colons;
        bare.remove(QLatin1Char(':'));
        QTest::newRow("with colons") << colons << true << true;
        QTest::newRow("lower case, no colons") << bare.toLower() << true << true;
        QTest::newRow("spaces around") << QStringLiteral("  %1\n").arg(bare) << true << true;
        // The first byte goes from B8 to C8: still 64 hex digits, so it parses, but it is the
        // digest of neither spelling above.
        QTest::newRow("one digit changed")
            << QString(bare).replace(0, 1, QLatin1Char('C')) << false << true;
        QTest::newRow("one digit short") << bare.left(63) << false << false;
        QTest::newRow("one digit over") << bare + QLatin1Char('0') << false << false;
        // Index 5 is the E of B8C90E23, giving B8C90g23. The length stays 64, so only the check of
        // the digits can refuse it.
        QTest::newRow("not hex") << QString(bare).replace(5, 1, QLatin1Char('g')) << false << false;
        // An Arabic-Indic digit is a digit, but not a hex one.
        QTest::newRow("other digits")
            << QString(bare).replace(5, 1, QChar(0x0663)) << false << false;
        QTest::newRow("a SHA-1 fingerprint") << bare.left(40) << false << false;
        QTest::newRow("empty") << QString() << false << false;
    }
    void parsesFingerprints() {
        QFETCH(QString, text);
        QFETCH(bool, pinned);
        QFETCH(bool, valid);
        const std::optional<QByteArray> digest = parseFingerprint(text);
        QCOMPARE(digest.has_value(), valid);
        // Rows that must not parse end here; their pinned column is never compared.
        if (!digest)
            return;
        CertificatePins pins;
        pins.addDigest(*digest);
        QCOMPARE(pins.holds(certificate(kPinnedPem)), pinned);
    }
};

QTEST_GUILESS_MAIN(TestCertificatePins)
#include "tst_certificate_pins.moc"
