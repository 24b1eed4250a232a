#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vextil::play {

// One line from the server, split the way RFC 1459 frames it. Written here because Qt has no
// IRC parser and the few rules fit in a screen.
struct IrcMessage {
    std::string prefix;              // without the ':'; "nick!user@host" or a server name
    std::string command;             // upper case word or three-digit numeric
    std::vector<std::string> params; // the trailing one included, without its ':'

    std::string param(std::size_t i) const { return i < params.size() ? params[i] : std::string(); }
    std::string nick() const;
    std::string user() const;
    std::string host() const;
};

// A line without its CR LF. Tags (IRCv3 '@...') are skipped.
IrcMessage parseIrcMessage(std::string_view line);

// The bytes that go out for a command: CR, LF and NUL dropped, whatever they came from (a
// server's PING token, say), so that nothing ends the command early and no second command
// hides in it; then CR LF.
std::string outgoingCommand(std::string_view command);

// Compares nicks and channels as servers do (ASCII and the RFC 1459 brackets: {}|^ are the
// lower case of []\~).
bool sameIrcName(std::string_view a, std::string_view b);

} // namespace vextil::play
