#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslError>
#include <QString>

#include <optional>

namespace vextil::play {

// Server certificates trusted on their owner's word instead of an authority's, as a private
// network's server with a self-signed certificate needs: the server must present one of these
// exactly (by its SHA-256 digest). The pin stands for the signer and the name; the
// certificate's dates and everything else still count.
class CertificatePins {
public:
    // Pins the certificate, and takes it as an authority too: a private network's own
    // authority vouches for the servers it signed, as the system's authorities do.
    void add(const QSslCertificate& certificate);
    void addDigest(const QByteArray& sha256);
    bool isEmpty() const { return digests_.isEmpty(); }
    bool holds(const QSslCertificate& certificate) const;
    // True when `presented` is pinned and every error is one the pin answers for.
    bool accepts(const QSslCertificate& presented, const QList<QSslError>& errors) const;
    // The certificates given whole, for the socket's authorities beside the system's.
    const QList<QSslCertificate>& authorities() const { return authorities_; }

private:
    QList<QByteArray> digests_;
    QList<QSslCertificate> authorities_;
};

// "AB:CD:..." the SHA-256 digest of the certificate, as `openssl x509 -fingerprint -sha256`
// writes it.
QString fingerprintText(const QSslCertificate& certificate);
// The 32 bytes of a SHA-256 fingerprint written in hex, with or without colons, in either
// case; nothing when it is not one.
std::optional<QByteArray> parseFingerprint(const QString& text);

} // namespace vextil::play
