#pragma once

#include <QIcon>

namespace vextil::ui {

// The program's icon, drawn at run time so that every window shares it.
QIcon appIcon();

} // namespace vextil::ui
