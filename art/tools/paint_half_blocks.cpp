// The half-block brush: two pixels of colour in every cell, as upper half blocks.
#include "art/art_view.h"
#include "art/tools/colour_palette.h"
#include "art/tools/paint_overlay.h"
#include "art/tools/paint_tools.h"
#include "paint/half_blocks.h"

#include <QMouseEvent>
#include <QScrollBar>

namespace vextil::art {

namespace {

// Division that rounds down for negative a as well: -3 by 2 gives -((3 + 1) / 2) = -2, where plain
// division gives -1. It needs a positive b.
int floorDivide(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

paint::Pos PaintTools::halfAt(QPoint p) const {
    const QSize c = view_.renderer().cellSize();
    const int y = p.y() + view_.verticalScrollBar()->value();
    const int half = std::max(1, c.height() / 2);
    const int line = floorDivide(y, c.height());
    const bool lower = y - line * c.height() >= half;
    return {2 * line + (lower ? 1 : 0),
            floorDivide(p.x() + view_.horizontalScrollBar()->value(), c.width())};
}

void PaintTools::paintHalves(Stroke& stroke, paint::Pos from, paint::Pos to) {
    const irc::Colour colour =
        button_ == Qt::RightButton ? colours_->background() : colours_->foreground();
    const paint::Mirror m = mirror();
    for (const paint::Pos& px : paint::linePlaces(from, to)) {
        const paint::Pos cell{floorDivide(px.line, 2), px.column};
        const bool lower = px.line - 2 * cell.line == 1;
        // A mirror across the middle line puts the other half of the mirrored cell.
        for (const paint::Pos& image : m.images(cell)) {
            // Only an image on another line changes halves; one mirrored along the same line keeps
            // its own.
            const bool flip = image.line != cell.line;
            const bool half = flip ? !lower : lower;
            paint::Canvas& canvas = stroke.canvas();
            canvas.set(image, paint::paintHalf(canvas.cell(image), half, colour));
        }
    }
}

// Handles press, move and release in one place, with stroke_, lastHalf_ and button_ carrying the
// stroke from one event to the next.
bool PaintTools::halfMouse(QMouseEvent* event) {
    const paint::Pos px = halfAt(event->position().toPoint());
    const paint::Pos cell{floorDivide(px.line, 2), px.column};
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
            return false;
        // Set before the first painting, since paintHalves chooses the colour by button_.
        button_ = event->button();
        stroke_ = newStroke(false);
        paintHalves(*stroke_, px, px);
        lastHalf_ = px;
        flushAt(*stroke_, cell);
        return true;
    case QEvent::MouseMove:
        overlay_->setBrush(paint::CellRect{cell, 1, 1});
        // The brush has been moved by now, so a move without a stroke still shows where a click
        // would paint.
        if (button_ == Qt::NoButton || !stroke_)
            return false;
        // Moves within the same half add nothing; otherwise the line starts at the last painted
        // place.
        if (!(px == lastHalf_)) {
            paintHalves(*stroke_, lastHalf_, px);
            lastHalf_ = px;
            flushAt(*stroke_, cell);
        }
        return true;
    case QEvent::MouseButtonRelease:
        if (stroke_) {
            // Paints up to the release point, which may lie beyond the last move.
            if (!(px == lastHalf_))
                paintHalves(*stroke_, lastHalf_, px);
            endStroke(*stroke_, cell);
        }
        stroke_.reset();
        // Reset only after the last painting, which still reads the button for its colour.
        button_ = Qt::NoButton;
        return true;
    default:
        return false;
    }
}

} // namespace vextil::art
