/*
 * Works out how many bytes of text fit in a relayed message.
 */
#include "play/message_limit.h"

namespace vextil::play {

std::size_t playbackLimit(std::string_view nick, std::string_view channel, std::string_view user,
                          std::string_view host) {
    constexpr std::size_t kLine = 510; // 512 less the CR LF
    const std::size_t userLength = user.empty() ? kAssumedUserLength : user.size();
    const std::size_t hostLength = host.empty() ? kAssumedHostLength : host.size();
    // With a five-byte nick and channel and the assumed user and host, this is 1+5+1+10+1+63+9+5+2
    // = 97, leaving 413.
    const std::size_t prefix = std::string_view(":").size() + nick.size() + 1 + userLength + 1 +
                               hostLength + std::string_view(" PRIVMSG ").size() + channel.size() +
                               std::string_view(" :").size();
    return prefix >= kLine ? 0 : kLine - prefix;
}

} // namespace vextil::play
