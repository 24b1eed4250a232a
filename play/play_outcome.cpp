/*
 * Puts the end of a play into words for the user. describe() picks by kind: a finished, stopped or
 * refused play returns its text straight away, and an error goes on to be built up from the cause,
 * the detail, a hint about the certificate and the count of arrived lines. The order of those
 * parts is the order the user reads them in.
 */
#include "play/play_outcome.h"

#include "play/server_lines.h"

namespace vextil::play {

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new PlayError without a text here. The return behind it serves values outside the enumeration.
QString errorText(PlayError error) {
    switch (error) {
    case PlayError::None:
        return {};
    case PlayError::CannotSend:
        return QStringLiteral("The server refused a line: cannot send to the channel (it may be "
                              "moderated, or you are not allowed to speak there).");
    case PlayError::Banned:
        return QStringLiteral("Cannot join the channel: you are banned from it.");
    case PlayError::InviteOnly:
        return QStringLiteral("Cannot join the channel: it is invite only.");
    case PlayError::ChannelFull:
        return QStringLiteral("Cannot join the channel: it is full.");
    case PlayError::BadChannelKey:
        return QStringLiteral("Cannot join the channel: it needs a key.");
    case PlayError::WrongPassword:
        return QStringLiteral("The server refused the password.");
    case PlayError::NickInUse:
        return QStringLiteral("The nick is in use, and so are the nicks with _ appended.");
    case PlayError::BadNick:
        return QStringLiteral("The server does not accept this nick.");
    case PlayError::Untrusted:
        return QStringLiteral("The server's TLS certificate is not trusted.");
    case PlayError::ConnectionRefused:
        return QStringLiteral("The server refused the connection (nothing listens on that "
                              "port).");
    case PlayError::HostNotFound:
        return QStringLiteral("The server's name was not found.");
    case PlayError::Closed:
        return QStringLiteral("The server closed the connection.");
    case PlayError::Timeout:
        return QStringLiteral("The server did not answer in time.");
    case PlayError::ServerLineTooLong:
        return QStringLiteral("The server sent a line longer than IRC allows (over %1 bytes); "
                              "the connection was closed.")
            .arg(ServerLines::kMaxServerLine);
    case PlayError::ServerNotReading:
        return QStringLiteral("The server stopped reading what is sent to it; the connection "
                              "was closed.");
    case PlayError::Unusable:
        return QStringLiteral("Nothing was sent.");
    case PlayError::Other:
        return QStringLiteral("The play could not go on.");
    }
    return {};
}

QString arrivedText(const PlayOutcome& o) {
    QString text = QStringLiteral("%1 of %2 lines arrived.").arg(o.arrived).arg(o.total);
    if (o.canResume)
        text += QStringLiteral(" Resume sends the rest, from line %1.").arg(o.nextLineNumber);
    return text;
}

} // namespace

QString describe(const PlayOutcome& o) {
    switch (o.kind) {
    case EndKind::Done:
        return QStringLiteral("All %1 lines were sent.").arg(o.total);
    case EndKind::Stopped:
        return QStringLiteral("The play was stopped. ") + arrivedText(o);
    case EndKind::Refused:
        // Here the text comes from the list of problems; error and detail play no part.
        return describeAll(o.problems);
    case EndKind::Error:
        break;
    }
    QString text = errorText(o.error);
    // The detail is joined with + instead of being put in before a later arg(), so a "%1" in the
    // server's words stays as it is.
    if (!o.detail.isEmpty())
        text += QStringLiteral("\n(") + o.detail + QLatin1Char(')');
    if (o.error == PlayError::Untrusted)
        text += QStringLiteral("\nYou can trust this certificate for this session only.");
    return text + QLatin1Char('\n') + arrivedText(o);
}

} // namespace vextil::play
