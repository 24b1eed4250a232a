/*
 * Names and titles the help window and passes its background colour to ui::setBackColor().
 */
#include "ui/form3_help.h"

#include "ui/colours.h"

namespace vextil {

Form3::Form3() {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Vextil-Help"));
}

void Form3::setBackColor(const QColor& c) { ui::setBackColor(*this, c); }

} // namespace vextil
