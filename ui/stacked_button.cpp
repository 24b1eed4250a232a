/*
 * Lets the style draw the button with its caption emptied, then paints the caption over it, one
 * letter per line.
 */
#include "ui/stacked_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace vextil::ui {

void StackedButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    p.drawControl(QStyle::CE_PushButton, opt);

    const QString caption = text();
    if (caption.isEmpty())
        return;
    const QFontMetrics fm(font());
    const int lineH = fm.height();
    const int total = lineH * static_cast<int>(caption.size());
    // Negative when the letters are taller than the button, so they are cut equally at both ends.
    int y = (height() - total) / 2;
    p.setPen(palette().color(QPalette::ButtonText));
    for (QChar c : caption) {
        p.drawText(QRect(0, y, width(), lineH), Qt::AlignCenter, QString(c));
        y += lineH;
    }
}

} // namespace vextil::ui
