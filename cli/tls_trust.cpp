/*
 * Turns --tls-cert and --tls-fingerprint into the pins a connection is checked with, and words the
 * advice for a certificate that was not trusted. addTlsTrustOptions has to run before the
 * arguments are parsed, and tlsPins reads the parsed values afterwards. tlsPins gives either the
 * pins or an exit status, and by then the user has been told what was wrong.
 */
#include "cli/tls_trust.h"

#include "cli/arguments.h"
#include "cli/command_line.h"
#include "cli/output.h"

#include <QFile>

namespace vextil::cli {

namespace {

// Both names serve for adding the options and for reading them, so the two sides cannot drift
// apart.
const QString kCert = QStringLiteral("tls-cert");
const QString kFingerprint = QStringLiteral("tls-fingerprint");

// A certificate file is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxCertificateFile = 1 << 20;

// The certificates in the file, PEM (any number) or DER (one); tells why when there are none.
std::optional<QList<QSslCertificate>> readCertificates(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        complain(path, QStringLiteral("could not be read: %1").arg(file.errorString()));
        return std::nullopt;
    }
    // One byte more than the limit is enough to tell a file that is too large: a file of exactly
    // 1048576 bytes passes, and a larger one gives 1048577 without being read to its end.
    const QByteArray bytes = file.read(kMaxCertificateFile + 1);
    QList<QSslCertificate> found = QSslCertificate::fromData(bytes, QSsl::Pem);
    if (found.isEmpty())
        found = QSslCertificate::fromData(bytes, QSsl::Der);
    // The size is checked even when certificates were found, because a file that was cut off could
    // have yielded only some of them.
    if (found.isEmpty() || bytes.size() > kMaxCertificateFile) {
        complain(path, QStringLiteral("holds no certificate (PEM or DER)"));
        return std::nullopt;
    }
    return found;
}

} // namespace

void addTlsTrustOptions(QCommandLineParser& parser) {
    parser.addOption({kCert,
                      QStringLiteral("With --tls: trust the server when it presents the "
                                     "certificate in FILE (PEM or DER), whoever signed it, or one "
                                     "that the authority in FILE signed for its name."),
                      QStringLiteral("FILE")});
    parser.addOption({kFingerprint,
                      QStringLiteral("With --tls: trust the server when its certificate has "
                                     "this SHA-256 fingerprint (hex, colons optional)."),
                      QStringLiteral("SHA256")});
}

std::variant<play::CertificatePins, int> tlsPins(const QCommandLineParser& parser,
                                                 const QStringList& arguments) {
    play::CertificatePins pins;
    const bool tls = parser.isSet(QStringLiteral("tls"));
    // Without --tls the pins would have no connection to act on, so this is refused instead of
    // being silently ignored.
    for (const QString& name : {kCert, kFingerprint})
        if (parser.isSet(name) && !tls)
            return usageError(arguments, QStringLiteral("--%1 is for --tls").arg(name));
    // Both options may be repeated, and the pins add up. The first value that is wrong ends the
    // reading, so no partial set is returned.
    for (const QString& text : parser.values(kFingerprint)) {
        const std::optional<QByteArray> digest = play::parseFingerprint(text);
        if (!digest)
            return usageError(arguments,
                              QStringLiteral("--tls-fingerprint takes the 64 hex digits of a "
                                             "SHA-256 fingerprint, not '%1'")
                                  .arg(text));
        pins.addDigest(*digest);
    }
    // Every certificate in a file becomes a pin: a PEM file with three of them adds three.
    for (const QString& path : parser.values(kCert)) {
        const std::optional<QList<QSslCertificate>> certificates = readCertificates(path);
        if (!certificates)
            return kFileError;
        for (const QSslCertificate& c : *certificates)
            pins.add(c);
    }
    return pins;
}

QString untrustedAdvice(const QSslCertificate& presented) {
    // There is no fingerprint to show without a certificate. toldAtEnd takes the empty text as a
    // sign to add no advice.
    if (presented.isNull())
        return {};
    return QStringLiteral("The server's certificate has the SHA-256 fingerprint\n  %1\n"
                          "When its owner confirms it, trust it with --tls-fingerprint or with "
                          "--tls-cert and the certificate's file.")
        .arg(play::fingerprintText(presented));
}

} // namespace vextil::cli
