#include "ui/art_font.h"

namespace vextil::ui {

QFont artFont(qreal pointSize) {
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPointSizeF(pointSize);
    // No ligatures or other shaping: one byte, one cell.
    f.setStyleStrategy(QFont::PreferNoShaping);
    f.setKerning(false);
    return f;
}

} // namespace vextil::ui
