/*
 * Builds the splash as a top-level widget, disabled to ignore input.
 */
#include "ui/form2_splash.h"

namespace vextil {

Form2::Form2() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Form2"));
    setEnabled(false);
}

} // namespace vextil
