#pragma once

#include <cstddef>
#include <string_view>

namespace vextil::play {

// What a server adds in front of a relayed message is unknown until the join echo shows it;
// until then reckon with a long user and the longest usual host.
inline constexpr std::size_t kAssumedUserLength = 10;
inline constexpr std::size_t kAssumedHostLength = 63;

// The longest message text that reaches the channel's members whole: they receive
// ":nick!user@host PRIVMSG channel :text" CR LF, and servers cut that at 512 bytes. An empty
// user or host counts as unknown. Zero when the prefix alone fills the line.
std::size_t playbackLimit(std::string_view nick, std::string_view channel,
                          std::string_view user = {}, std::string_view host = {});

} // namespace vextil::play
