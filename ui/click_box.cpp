#include "ui/click_box.h"

#include <QMouseEvent>

namespace vextil::ui {

ClickBox::ClickBox(QWidget* parent) : QLineEdit(parent) {
    setCursor(Qt::ArrowCursor);
    setAlignment(Qt::AlignCenter);
    setFrame(true);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void ClickBox::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

} // namespace vextil::ui
