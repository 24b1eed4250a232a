/*
 * Names and titles the settings window; the context is held by reference and must outlive it.
 */
#include "files/form5.h"

namespace vextil {

Form5::Form5(AppContext& ctx) : ctx_(ctx) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Vextil-Settings"));
}

} // namespace vextil
