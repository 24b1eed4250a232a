#include "ui/colours.h"

#include <QPalette>
#include <QWidget>

namespace vextil::ui {

void setBackColor(QWidget& w, const QColor& c) {
    QPalette pal = w.palette();
    pal.setColor(QPalette::Window, c);
    w.setPalette(pal);
    w.setAutoFillBackground(true);
}

QColor backColor(const QWidget& w) { return w.palette().color(QPalette::Window); }

} // namespace vextil::ui
