#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// How much of a line reaches the other members of a channel in one message.
namespace vextil::irc {

inline constexpr std::size_t kDefaultUserLength = 10; // when the sender's user name is unknown
inline constexpr std::size_t kDefaultHostLength = 63; // when the sender's host is unknown

// The longest message text that arrives whole: a server passes at most 512 bytes including the
// CR LF of ":nick!user@host PRIVMSG channel :text". Zero when the prefix alone fills the line.
int playbackLimit(std::string_view nick, std::string_view channel,
                  std::size_t userLength = kDefaultUserLength,
                  std::size_t hostLength = kDefaultHostLength);

// The message text a line of a document sends: "/say x" sends "x", "/me x" sends
// 01 "ACTION x" 01, any other line starting with "/" and a letter is a client command and
// sends nothing (nullopt), as do an empty line and "/say" or "/me" with no text (servers refuse
// an empty message); every other line is sent as it is. Command names match in any case. The
// text ends in a code where its last spaces show (line_end.h), as playback sends it.
std::optional<std::string> sentText(std::string_view line);

// Whether the line is an IRC client command other than /say and /me (shown as not art).
bool isOtherCommand(std::string_view line);

} // namespace vextil::irc
