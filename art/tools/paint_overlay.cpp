#include "art/tools/paint_overlay.h"

#include "art/art_view.h"
#include "art/tools/abstract_tool.h"

#include <QPainter>

namespace vextil::art {

PaintOverlay::PaintOverlay(ArtView& view)
    : QWidget(view.viewport())
    , view_(view) {
    setObjectName(QStringLiteral("artPaintOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

QRect PaintOverlay::cellsRect(paint::Pos tl, int width, int height) const {
    const QRect a = view_.cellRect(tl.line, tl.column);
    return {a.topLeft(), QSize(a.width() * width, a.height() * height)};
}

void PaintOverlay::setSelection(std::optional<paint::CellRect> rect) {
    selection = rect;
    update();
}

void PaintOverlay::paintMirror(QPainter& p) {
    const QSize c = view_.renderer().cellSize();
    p.setPen(QPen(QColor(0, 160, 255), 2, Qt::DashDotLine));
    if (mirrorWidth > 0) {
        // The middle column's centre: between two columns for an even width.
        const int x = view_.cellRect(0, 0).left() + mirrorWidth * c.width() / 2;
        p.drawLine(x, 0, x, height());
    }
    if (mirrorHeight > 0) {
        const int y = view_.cellRect(0, 0).top() + mirrorHeight * c.height() / 2;
        p.drawLine(0, y, width(), y);
    }
}

void PaintOverlay::setBrush(std::optional<paint::CellRect> cells) {
    if (cells == brush)
        return;
    // Both squares as one rectangle, with the reach of the glyphs the view draws again around
    // the cells a brush changed in them: a region of several rectangles clips every drawing
    // under it, which took longer than drawing the cells themselves. The view keeps the cells
    // under it as they were drawn.
    const QSize c = view_.renderer().cellSize();
    auto area = [&](const paint::CellRect& r) {
        return cellsRect(r.topLeft, r.width, r.height)
            .adjusted(-c.width() - 1, -c.height() / 4 - 1, c.width() + 1, c.height() / 4 + 1);
    };
    QRect dirty;
    if (brush)
        dirty = area(*brush);
    brush = cells;
    if (brush)
        dirty = dirty.united(area(*brush));
    if (isVisible())
        view_.overlayMoved(dirty);
    update(dirty);
}

void PaintOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (brush) {
        const QRect r =
            cellsRect(brush->topLeft, brush->width, brush->height).adjusted(0, 0, -1, -1);
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(r);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(r);
    }
    if (tool)
        tool->paintOverlay(p, *this);
    paintMirror(p);
}

} // namespace vextil::art
