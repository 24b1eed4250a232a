/*
 * Builds the art window's status texts from values the caller passes in; nothing is kept between
 * calls.
 */
#include "art/art_status.h"

#include "irc/message_limit.h"

namespace vextil::art {

QString caretText(int line, int column) {
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

QString lineBytesText(std::string_view line, int limit) {
    // No value means the line sends nothing; the test for a command then only picks the wording.
    // Both of those texts count the bytes of the line as written, the last one those of the text
    // sent.
    const std::optional<std::string> sent = irc::sentText(line);
    if (!sent && irc::isOtherCommand(line))
        return QStringLiteral("%1 bytes, a command: not sent").arg(line.size());
    if (!sent)
        return QStringLiteral("%1 bytes, nothing to send").arg(line.size());
    return QStringLiteral("%1 bytes, %2 fit").arg(sent->size()).arg(limit);
}

QString markedLinesText(int count, bool complete) {
    const QString counted =
        count == 1 ? QStringLiteral("1 marked line") : QStringLiteral("%1 marked lines").arg(count);
    // Until the check is complete the count is marked as provisional.
    return complete ? counted : counted + QStringLiteral(" (checking…)");
}

// The second count is part of the first: 5 and 2 give "5 lines hold" and then "2 of them". No
// high-byte lines give an empty text.
QString encodingNoticeText(int highByteLines, int readsAsUtf8Lines) {
    if (highByteLines <= 0)
        return {};
    QString text = highByteLines == 1
                       ? QStringLiteral("Windows-1252: 1 line holds characters above 0x7F")
                       : QStringLiteral("Windows-1252: %1 lines hold characters above 0x7F")
                             .arg(highByteLines);
    text += QStringLiteral(", which clients that read only UTF-8 show as replacement marks");
    if (readsAsUtf8Lines > 0)
        text += QStringLiteral("; %1 of them read as UTF-8 in every client").arg(readsAsUtf8Lines);
    return text + QLatin1Char('.');
}

} // namespace vextil::art
