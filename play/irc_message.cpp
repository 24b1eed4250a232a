/*
 * Turns a server's line into prefix, command and parameters, and builds the bytes of commands
 * going the other way. Parsing eats the line from the left with nextWord(), which shortens the
 * remaining view each time, so the steps must follow the order of the protocol. Name comparison
 * folds both sides through one case mapping.
 */
#include "play/irc_message.h"

#include <algorithm>

namespace vextil::play {

namespace {

char ircLower(char c) {
    if (c >= 'A' && c <= 'Z')
        return char(c - 'A' + 'a');
    switch (c) {
    case '[':
        return '{';
    case ']':
        return '}';
    case '\\':
        return '|';
    case '~':
        return '^';
    default:
        return c;
    }
}

// Takes the word before the first space and moves `rest` past the whole run of spaces, so doubled
// spaces make no empty parameters.
std::string_view nextWord(std::string_view& rest) {
    const std::size_t space = rest.find(' ');
    const std::string_view word = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    return word;
}

} // namespace

std::string IrcMessage::nick() const {
    return prefix.substr(0, prefix.find_first_of("!@"));
}

std::string IrcMessage::user() const {
    const std::size_t bang = prefix.find('!');
    if (bang == std::string::npos)
        return {};
    // The '@' is sought after the '!'; without one, the user runs to the end of the prefix.
    const std::size_t at = prefix.find('@', bang);
    return prefix.substr(bang + 1, at == std::string::npos ? std::string::npos : at - bang - 1);
}

std::string IrcMessage::host() const {
    const std::size_t at = prefix.find('@');
    return at == std::string::npos ? std::string() : prefix.substr(at + 1);
}

IrcMessage parseIrcMessage(std::string_view line) {
    IrcMessage m;
    std::string_view rest = line;
    if (!rest.empty() && rest.front() == '@')
        nextWord(rest);
    if (!rest.empty() && rest.front() == ':') {
        rest.remove_prefix(1);
        m.prefix = std::string(nextWord(rest));
    }
    m.command = std::string(nextWord(rest));
    std::transform(m.command.begin(), m.command.end(), m.command.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
    while (!rest.empty()) {
        // A ':' here makes the remainder one parameter, spaces included: "PRIVMSG #c :hi there"
        // gives "#c" and "hi there". A bare ':' gives an empty one.
        if (rest.front() == ':') {
            m.params.emplace_back(rest.substr(1));
            break;
        }
        m.params.emplace_back(nextWord(rest));
    }
    return m;
}

std::string outgoingCommand(std::string_view command) {
    std::string out;
    out.reserve(command.size() + 2);
    for (const char c : command)
        if (c != '\r' && c != '\n' && c != '\0')
            out.push_back(c);
    out += "\r\n";
    return out;
}

bool sameIrcName(std::string_view a, std::string_view b) {
    // The size test comes first because this form of std::equal reads as many characters from b as
    // a holds.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ircLower(x) == ircLower(y);
           });
}

} // namespace vextil::play
