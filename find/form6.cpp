#include "find/form6.h"

#include "ui/colours.h"

namespace vextil {

Form6::Form6(AppContext& ctx) : ctx_(ctx) {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Trawlen"));
}

void Form6::setBackColor(const QColor& c) { ui::setBackColor(*this, c); }

} // namespace vextil
