#pragma once

#include <string_view>

namespace vextil::ui {

// The text of the help window, lines ending CR LF.
std::string_view helpText();

} // namespace vextil::ui
