#pragma once

#include <QIcon>

#include <functional>

namespace vextil::ui {

// An icon that is made by `make` only when it is first drawn or measured, so that a window
// that never shows it does not pay for drawing or reading its pictures. Looks and answers as
// the icon `make` gives.
QIcon deferredIcon(std::function<QIcon()> make);

} // namespace vextil::ui
