#pragma once

#include "irc/cell.h"
#include "irc/read_line.h"

#include <cstddef>
#include <string>
#include <string_view>

// ngircd drops the spaces and tabs at the end of a message (InspIRCd keeps them), so a line
// whose last cells are spaces that show (a background, reverse, underline) reaches the channel
// cut. Such a line ends in a code that takes no cell: nothing follows it, so any code keeps the
// look, and plain leaves text typed after it unformatted.
namespace vextil::irc {

inline constexpr char kEndCode = '\x0F';

// Whether the line, read as `row`, loses something shown when the spaces and tabs that end
// its bytes are dropped: some cell drawn by those bytes looks other than a default space.
bool endNeedsCode(std::string_view bytes, const Row& row);

// The line as it must go out so that its end arrives: kEndCode added where endNeedsCode.
std::string withEndCode(std::string_view bytes, Decoding decoding = Decoding::Auto);

} // namespace vextil::irc
