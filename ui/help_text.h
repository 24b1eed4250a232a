#pragma once

#include <string>
#include <string_view>

namespace vextil::ui {

// The text of the help window, lines ending CR LF.
// Valid until the next setPaintToolsHelp().
std::string_view helpText();

// The art window's tools for the help, "B Brush (...), T Text, ...". The tools' own list makes
// it, which ui/ does not include: the application hands it in before it builds the help
// window. Until then the help names no tool letters.
void setPaintToolsHelp(std::string tools);

} // namespace vextil::ui
