#pragma once

#include "irc/message_limit.h"

#include <cstddef>
#include <string_view>

namespace vextil::play {

// What a server adds in front of a relayed message is unknown until the join echo shows it;
// until then reckon with a long user and the longest usual host.
inline constexpr std::size_t kAssumedUserLength = irc::kDefaultUserLength;
inline constexpr std::size_t kAssumedHostLength = irc::kDefaultHostLength;

// irc::playbackLimit with the user and host as the join echo showed them; an empty user or
// host counts as unknown.
std::size_t playbackLimit(std::string_view nick, std::string_view channel,
                          std::string_view user = {}, std::string_view host = {});

} // namespace vextil::play
