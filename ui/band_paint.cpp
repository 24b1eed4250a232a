#include "ui/band_paint.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vextil::ui {

namespace {

// What a style draws just outside its control's rect (an outline a pixel or two beyond it).
constexpr int kOverhang = 8;

struct Bands {
    QImage* image = nullptr;
    QPoint offset; // logical to device
    QRect area;    // of the picture, drawn band by band
};

// Where `rect` lies in the painter's picture, with the pixels around it that drawing may reach,
// or nothing when painting through bands of the picture would not give what painting through
// `painter` gives.
std::optional<Bands> bandsFor(QPainter& painter, const QRect& rect) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return std::nullopt;
    auto* image = static_cast<QImage*>(device);
    if (image->depth() != 32 || image->devicePixelRatio() != 1.0)
        return std::nullopt;
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::round(t.dx()) ||
        t.dy() != std::round(t.dy()))
        return std::nullopt;
    if (painter.hasClipping() || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    const QPoint offset(int(t.dx()), int(t.dy()));
    // The part of the picture this paint may change: a widget's paint, the rect it repaints.
    const QRegion allowed = engine->systemClip();
    if (!allowed.isEmpty() && allowed.rectCount() != 1)
        return std::nullopt;
    const QRect bounds = allowed.isEmpty() ? image->rect() : allowed.boundingRect() & image->rect();
    const QRect control = rect.translated(offset);
    if (!bounds.contains(control))
        return std::nullopt;
    const QRect area = control.adjusted(-kOverhang, -kOverhang, kOverhang, kOverhang) & bounds;
    return Bands{image, offset, area};
}

} // namespace

bool paintInBands(QPainter& painter, const QRect& rect, const QSize& most,
                  const std::function<void(QPainter&)>& draw) {
    const bool usable = most.width() > 0 && most.height() > 0;
    const std::optional<Bands> bands = usable ? bandsFor(painter, rect) : std::nullopt;
    if (!bands)
        return false;
    const QRect& area = bands->area;
    // The picture is not shared while a painter is on it: writing through its bits is writing it.
    auto* bits = const_cast<uchar*>(bands->image->constBits());
    const qsizetype line = bands->image->bytesPerLine();
    for (int top = area.top(); top <= area.bottom(); top += most.height()) {
        for (int left = area.left(); left <= area.right(); left += most.width()) {
            const QRect band = QRect(left, top, most.width(), most.height()).intersected(area);
            QImage picture(bits + band.top() * line + band.left() * 4, band.width(), band.height(),
                           line, bands->image->format());
            QPainter p(&picture);
            p.setRenderHints(painter.renderHints());
            p.setLayoutDirection(painter.layoutDirection());
            p.setFont(painter.font());
            p.setPen(painter.pen());
            p.setBrush(painter.brush());
            // Logical points land where they would in the whole picture, less the band's corner.
            p.translate(bands->offset - band.topLeft());
            draw(p);
        }
    }
    return true;
}

} // namespace vextil::ui
