/*
 * Paints on a grid with two places for every cell, one above the other. halfAt turns a viewport
 * point into such a place, paintHalves colours the places between two of them, and cellOf leads
 * back to the cell that the paint state and the overlay work with. A press makes the stroke, moves
 * extend it from lastHalf_ and flush it, and the release ends it. Without a stroke, a move only
 * shows the brush.
 */
#include "art/tools/half_block_tool.h"

#include "art/art_view.h"
#include "art/tools/colour_palette.h"
#include "art/tools/paint_overlay.h"
#include "art/tools/paint_state.h"
#include "paint/half_blocks.h"

#include <QAction>
#include <QScrollBar>

namespace vextil::art {

namespace {

// Rounds down where C++ division rounds towards zero: -1 / 2 would be 0, but this gives -1, so
// places above or left of the origin do not fall into the first cell. The divisor must be
// positive.
int floorDivide(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

paint::Pos cellOf(paint::Pos half) {
    return {floorDivide(half.line, 2), half.column};
}

} // namespace

HalfBlockTool::HalfBlockTool(PaintState& state)
    : AbstractTool(state, describe()) {}

ToolInfo HalfBlockTool::describe() {
    return {Tool::HalfBlock,
            "artHalfBlock",
            QStringLiteral("Half Block"),
            Qt::Key_H,
            QStringLiteral("; paints the upper or lower half of a cell, left button in the "
                           "foreground colour, right in the background"),
            QStringLiteral("(UTF-8 documents)")};
}

void HalfBlockTool::charsetChanged(paint::Charset charset, QAction& action) {
    const bool utf8 = charset == paint::Charset::Utf8;
    action.setEnabled(utf8);
    action.setToolTip(utf8 ? QStringLiteral("Half Block (H): the upper or lower half of a cell, "
                                            "left button in the foreground colour, right in the "
                                            "background")
                           : QStringLiteral("Half Block needs a UTF-8 document: convert it in "
                                            "the editor with File > Encoding > Convert to UTF-8"));
}

paint::Pos HalfBlockTool::halfAt(QPoint p) const {
    const ArtView& view = state_.view();
    const QSize c = view.renderer().cellSize();
    const int y = p.y() + view.verticalScrollBar()->value();
    const int half = std::max(1, c.height() / 2);
    const int line = floorDivide(y, c.height());
    const bool lower = y - line * c.height() >= half;
    return {2 * line + (lower ? 1 : 0),
            floorDivide(p.x() + view.horizontalScrollBar()->value(), c.width())};
}

void HalfBlockTool::paintHalves(Qt::MouseButton button, paint::Pos from, paint::Pos to) {
    const irc::Colour colour =
        button == Qt::RightButton ? state_.colours().background() : state_.colours().foreground();
    const paint::Mirror m = state_.mirror();
    paint::Canvas& canvas = stroke_->canvas();
    for (const paint::Pos& px : paint::linePlaces(from, to)) {
        const paint::Pos cell = cellOf(px);
        // The remainder is 0 or 1 above the first line too: place -1 belongs to cell line -1, and
        // -1 + 2 is 1, the lower half.
        const bool lower = px.line - 2 * cell.line == 1;
        // A mirror across the middle line puts the other half of the mirrored cell.
        for (const paint::Pos& image : m.images(cell)) {
            const bool flip = image.line != cell.line;
            const bool half = flip ? !lower : lower;
            canvas.set(image, paint::paintHalf(canvas.cell(image), half, colour));
        }
    }
}

void HalfBlockTool::deactivate() {
    // With the stroke gone, a move with the button still down paints nothing until the next press.
    stroke_.reset();
}

bool HalfBlockTool::mousePressed(const ToolMouse& mouse) {
    const paint::Pos px = halfAt(mouse.point);
    stroke_ = state_.newStroke(false);
    // The same place as both ends, so a click without a drag paints its one half.
    paintHalves(mouse.button, px, px);
    lastHalf_ = px;
    state_.flushAt(*stroke_, cellOf(px));
    return true;
}

bool HalfBlockTool::mouseMoved(const ToolMouse& mouse) {
    const paint::Pos px = halfAt(mouse.point);
    // Set before the button is looked at, so the brush follows the mouse between strokes as well.
    state_.overlay().setBrush(paint::CellRect{cellOf(px), 1, 1});
    if (mouse.button == Qt::NoButton || !stroke_)
        return false;
    // Several moves can fall within one half; those have nothing new to paint or flush.
    if (!(px == lastHalf_)) {
        paintHalves(mouse.button, lastHalf_, px);
        lastHalf_ = px;
        state_.flushAt(*stroke_, cellOf(px));
    }
    return true;
}

bool HalfBlockTool::mouseReleased(const ToolMouse& mouse) {
    const paint::Pos px = halfAt(mouse.point);
    if (stroke_) {
        // The release may come at a place no move reported, so the last piece is painted before
        // the stroke ends.
        if (!(px == lastHalf_))
            paintHalves(mouse.button, lastHalf_, px);
        state_.endStroke(*stroke_, cellOf(px));
    }
    stroke_.reset();
    return true;
}

} // namespace vextil::art
