/*
 * Measures user and host, substituting the assumed length for each one that is empty, and leaves
 * the limit itself to irc::playbackLimit, which gets only their lengths.
 */
#include "play/sender_limit.h"

#include "irc/message_limit.h"

namespace vextil::play {

std::size_t playbackLimit(std::string_view nick, std::string_view channel, std::string_view user,
                          std::string_view host) {
    const std::size_t userLength = user.empty() ? kAssumedUserLength : user.size();
    const std::size_t hostLength = host.empty() ? kAssumedHostLength : host.size();
    return static_cast<std::size_t>(irc::playbackLimit(nick, channel, userLength, hostLength));
}

} // namespace vextil::play
