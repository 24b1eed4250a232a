#pragma once

namespace vextil::ui {

// The program's widget style for the whole application: Fusion, as it is, except that the
// menu and tool bars' extension buttons take their icon only when one is first drawn. Reading
// that icon's picture is what loads every image format plug-in (and the libraries behind them),
// at the creation of each window's menu bar; a menu bar wide enough for its menus never shows
// the button.
void useAppStyle();

} // namespace vextil::ui
