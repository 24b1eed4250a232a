#pragma once

#include <QFont>

namespace vextil::ui {

// The fixed-pitch font that has every glyph the document boxes show, at the given point size.
QFont artFont(qreal pointSize = 9);

} // namespace vextil::ui
