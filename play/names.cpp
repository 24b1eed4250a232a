/*
 * Checks what the user typed for nick, channel and password before it goes into a command, and
 * trims blanks. Each check returns nothing when the value passes, else a full sentence to show.
 * The character tests compare ASCII ranges directly, so the locale has no say and bytes above 0x7D
 * fail them.
 */
#include "play/names.h"

#include "text/cp1252.h"

#include <algorithm>

namespace vextil::play {

namespace {

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
// [ \ ] ^ _ ` { | }
bool isSpecial(char c) {
    return (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7D);
}

bool hasLineBreakOrNul(std::string_view text) {
    // The length is given because a view built from the bare literal would end at the NUL and
    // leave it out of the search.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

} // namespace

std::optional<QString> nickProblem(std::string_view nick) {
    const QString rule =
        QStringLiteral("A nick may hold the letters A-Z and a-z, the digits 0-9 and the characters "
                       "- [ ] \\ ` ^ _ { | }, and may not begin with a digit or '-'.");
    if (nick.empty())
        return QStringLiteral("The nick is empty. ") + rule;
    // Needs a first character, so the empty nick has to return before this.
    const bool firstOk = isLetter(nick.front()) || isSpecial(nick.front());
    const bool restOk = std::all_of(nick.begin(), nick.end(), [](char c) {
        return isLetter(c) || isDigit(c) || isSpecial(c) || c == '-';
    });
    if (firstOk && restOk)
        return std::nullopt;
    return QStringLiteral("\"%1\" is not a nick IRC allows. ").arg(text::cp1252::decode(nick)) +
           rule;
}

std::optional<QString> channelProblem(std::string_view channel) {
    const QString rule = QStringLiteral("A channel name begins with # & + or ! and holds no "
                                        "space, comma or control character BEL, CR, LF or NUL.");
    const bool prefixOk = !channel.empty() &&
                          std::string_view("#&+!").find(channel.front()) != std::string_view::npos;
    // A prefix alone, such as "#", is no name. The 6 counts the NUL in as the last of the
    // forbidden characters.
    const bool bodyOk =
        channel.size() > 1 &&
        channel.find_first_of(std::string_view(" ,\a\r\n\0", 6)) == std::string_view::npos;
    if (prefixOk && bodyOk)
        return std::nullopt;
    return QStringLiteral("\"%1\" is not a channel name. ").arg(text::cp1252::decode(channel)) +
           rule;
}

std::optional<QString> passwordProblem(std::string_view password) {
    if (!hasLineBreakOrNul(password))
        return std::nullopt;
    return QStringLiteral("The server password cannot hold a line break or a NUL character.");
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // Finds something for certain, as `first` already did. For "\t bob " first is 2 and last is 4,
    // so three characters are kept.
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

} // namespace vextil::play
