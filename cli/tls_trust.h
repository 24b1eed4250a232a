#pragma once

#include "play/certificate_pins.h"

#include <QCommandLineParser>
#include <QStringList>

#include <variant>

namespace vextil::cli {

// Adds --tls-cert and --tls-fingerprint, the ways to trust a server that no authority vouches
// for (a private network's, with a self-signed certificate).
void addTlsTrustOptions(QCommandLineParser& parser);

// The certificates those options pin, or the exit status after telling what was wrong.
std::variant<play::CertificatePins, int> tlsPins(const QCommandLineParser& parser,
                                                 const QStringList& arguments);

// What to tell after an untrusted certificate: its fingerprint, and how to trust it.
QString untrustedAdvice(const QSslCertificate& presented);

} // namespace vextil::cli
