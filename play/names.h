#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace vextil::play {

// A nick as IRC allows it: a letter or one of [ ] \ ` _ ^ { | } first, then those, digits and
// '-'. Nothing when it is fine, else the reason, saying which characters a nick may hold.
std::optional<QString> nickProblem(std::string_view nick);

// A channel name that can go into JOIN and PRIVMSG as one parameter: a prefix of # & + !,
// then no space, comma, BEL, CR, LF or NUL.
std::optional<QString> channelProblem(std::string_view channel);

// A server password cannot hold CR, LF or NUL: they would end PASS early.
std::optional<QString> passwordProblem(std::string_view password);

// Spaces and tabs off both ends, as the settings' nick is offered for a play.
std::string trimmed(std::string_view text);

} // namespace vextil::play
