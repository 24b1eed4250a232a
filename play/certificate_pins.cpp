/*
 * Matches a server's certificate against pinned SHA-256 digests and lets a match excuse only
 * errors about its signer or host name. Pins come from whole certificates, which also join the
 * authorities, or from bare digests such as parseFingerprint returns; holds treats both alike.
 */
#include "play/certificate_pins.h"

#include <QCryptographicHash>

#include <algorithm>

namespace vextil::play {

namespace {

QByteArray digestOf(const QSslCertificate& certificate) {
    return certificate.digest(QCryptographicHash::Sha256);
}

// What a pin answers for: who signed the certificate, and which name it was made for.
bool pinAnswersFor(QSslError::SslError error) {
    switch (error) {
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
    case QSslError::HostNameMismatch:
        return true;
    // Anything not listed, such as an expired or revoked certificate, makes accepts refuse even a
    // pinned one.
    default:
        return false;
    }
}

} // namespace

void CertificatePins::add(const QSslCertificate& certificate) {
    addDigest(digestOf(certificate));
    if (!authorities_.contains(certificate))
        authorities_.append(certificate);
}

void CertificatePins::addDigest(const QByteArray& sha256) {
    if (!digests_.contains(sha256))
        digests_.append(sha256);
}

bool CertificatePins::holds(const QSslCertificate& certificate) const {
    return !certificate.isNull() && digests_.contains(digestOf(certificate));
}

bool CertificatePins::accepts(const QSslCertificate& presented,
                              const QList<QSslError>& errors) const {
    // The pin is required even when the error list is empty, where all_of alone would give true.
    return holds(presented) && std::all_of(errors.begin(), errors.end(), [](const QSslError& e) {
               return pinAnswersFor(e.error());
           });
}

QString fingerprintText(const QSslCertificate& certificate) {
    return QString::fromLatin1(digestOf(certificate).toHex(':').toUpper());
}

std::optional<QByteArray> parseFingerprint(const QString& text) {
    QString hex = text.trimmed();
    hex.remove(QLatin1Char(':'));
    constexpr int kSha256Digits = 64;
    if (hex.size() != kSha256Digits)
        return std::nullopt;
    // fromHex skips characters that aren't hex digits, so without this check 64 characters with
    // one stray among them would give fewer than 32 bytes instead of nothing.
    for (const QChar c : hex)
        if (!QStringLiteral("0123456789abcdefABCDEF").contains(c))
            return std::nullopt;
    return QByteArray::fromHex(hex.toLatin1());
}

} // namespace vextil::play
