/*
 * Works out how many bytes of text fit in one channel message, and turns a typed line into the
 * text it sends. sentText and isOtherCommand share one command matcher, so a line taken as /say or
 * /me is never reported as another command.
 */
#include "irc/message_limit.h"

#include "irc/line_end.h"

namespace vextil::irc {

namespace {

// The name must be lower case, as only the line's letters are folded. A space or the end must
// follow it, so "/sayx" is no /say.
bool startsWithCommand(std::string_view line, std::string_view name) {
    if (line.size() < name.size() + 1 || line[0] != '/')
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = line[i + 1];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != name[i])
            return false;
    }
    return line.size() == name.size() + 1 || line[name.size() + 1] == ' ';
}

// The text after "/name " (empty for "/name" alone).
std::string_view argument(std::string_view line, std::string_view name) {
    return line.size() > name.size() + 2 ? line.substr(name.size() + 2) : std::string_view{};
}

} // namespace

int playbackLimit(std::string_view nick, std::string_view channel, std::size_t userLength,
                  std::size_t hostLength) {
    // A 5-byte nick and a 5-byte channel with the default lengths give 1+5+1+10+1+63+9+5+2 = 97,
    // leaving 413.
    const std::size_t prefix = 1 + nick.size() + 1 + userLength + 1 + hostLength +
                               std::string_view(" PRIVMSG ").size() + channel.size() + 2;
    return prefix >= 510 ? 0 : 510 - static_cast<int>(prefix);
}

std::optional<std::string> sentText(std::string_view line) {
    if (startsWithCommand(line, "say")) {
        const std::string_view text = argument(line, "say");
        return text.empty() ? std::nullopt : std::optional<std::string>(withEndCode(text));
    }
    if (startsWithCommand(line, "me")) {
        const std::string_view text = argument(line, "me");
        if (text.empty())
            return std::nullopt;
        // The closing 01 already stands after any last spaces, so no end code is added.
        return "\x01"
               "ACTION " +
               std::string(text) + "\x01";
    }
    if (line.empty() || isOtherCommand(line))
        return std::nullopt;
    return withEndCode(line);
}

bool isOtherCommand(std::string_view line) {
    if (line.size() < 2 || line[0] != '/')
        return false;
    const char c = line[1];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return letter && !startsWithCommand(line, "say") && !startsWithCommand(line, "me");
}

} // namespace vextil::irc
