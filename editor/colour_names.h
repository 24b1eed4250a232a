#pragma once

#include "editor/irc_codes.h"

#include <QString>

#include <string_view>

namespace vextil::editor::colours {

// The names IRC clients give the sixteen colour numbers ("red" for 4); empty outside 0..15.
std::string_view colourName(IrcColorIndex n);
// A colour box's tooltip: the number and the name, "4 red".
QString colourTooltip(IrcColorIndex n);

} // namespace vextil::editor::colours
