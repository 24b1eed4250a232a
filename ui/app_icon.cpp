#include "ui/app_icon.h"

#include "ui/deferred_icon.h"

#include <QPainter>
#include <QPixmap>

namespace vextil::ui {

namespace {

QIcon drawAppIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = size;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 0, 0));
        p.drawRoundedRect(QRectF(0, 0, s, s), s / 8, s / 8);
        // Three bands of IRC colours behind a white V.
        const QColor bands[] = {QColor(255, 255, 0), QColor(0, 192, 0), QColor(0, 0, 192)};
        for (int i = 0; i < 3; ++i) {
            p.setBrush(bands[i]);
            p.drawRect(QRectF(s * 0.12, s * (0.62 + 0.09 * i), s * 0.76, s * 0.08));
        }
        QPen pen(Qt::white, s / 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(s * 0.22, s * 0.14), QPointF(s * 0.5, s * 0.56),
                                  QPointF(s * 0.78, s * 0.14)}));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace

QIcon appIcon() {
    // Drawn when the window system first asks for it; some never do (no display, no task bar).
    return deferredIcon(drawAppIcon);
}

} // namespace vextil::ui
