#include "ui/click_box.h"

#include <QMouseEvent>

namespace vextil::ui {

ClickBox::ClickBox(QWidget* parent)
    : QLineEdit(parent) {
    setCursor(Qt::ArrowCursor);
    setAlignment(Qt::AlignCenter);
    setFrame(true);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void ClickBox::mousePressEvent(QMouseEvent* event) {
    swallowRelease_ = false;
    QLineEdit::mousePressEvent(event);
}

void ClickBox::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (swallowRelease_) {
        swallowRelease_ = false;
        return;
    }
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void ClickBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        swallowRelease_ = true;
}

} // namespace vextil::ui
