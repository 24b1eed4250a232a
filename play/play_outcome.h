#pragma once

#include "play/outgoing_lines.h"

#include <QList>
#include <QSslCertificate>
#include <QSslError>
#include <QString>

#include <vector>

namespace vextil::play {

enum class EndKind { Done, Stopped, Refused, Error };

enum class PlayError {
    None,
    CannotSend,    // 404: moderated, not joined, or banned while in the channel
    Banned,        // 474
    InviteOnly,    // 473
    ChannelFull,   // 471
    BadChannelKey, // 475
    WrongPassword, // 464
    NickInUse,     // 433 after every retry
    BadNick,       // 432
    Untrusted,     // the TLS certificate is not trusted
    ConnectionRefused,
    HostNotFound,
    Closed, // the server ended the connection
    Timeout,
    ServerLineTooLong, // past what any IRC line takes
    ServerNotReading,  // what waits to go out reached its bound
    Unusable,          // the nick, channel or password cannot go into a command
    Other,
};

// How a play ended. `arrived` lines of `total` reached the channel; when `canResume`, the
// rest can be sent from the line after them.
struct PlayOutcome {
    EndKind kind = EndKind::Done;
    PlayError error = PlayError::None;
    QString detail; // the server's own words or the socket's, when there are any
    int arrived = 0;
    int total = 0;
    int nextLineNumber = 0; // the document line that a resume sends first
    bool canResume = false;
    std::vector<LineProblem> problems; // for Refused
    QList<QSslError> sslErrors;        // for Untrusted
    QSslCertificate presented;         // for Untrusted: the server's own certificate
};

// What to tell the user, in a sentence or a few.
QString describe(const PlayOutcome& outcome);

} // namespace vextil::play
