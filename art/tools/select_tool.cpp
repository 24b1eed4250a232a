/*
 * Turns clicks, drags and arrow keys into one rectangle of selected cells, and carries a floating
 * block until a press sets it down. The selection, the block and its position live in the shared
 * overlay, where other commands reach them; only the drag flag is kept here. The document is
 * changed in two places, placeFloating() and moveSelection(), each with a stroke of its own, after
 * which the selection covers the cells just written.
 */
#include "art/tools/select_tool.h"

#include "art/art_view.h"
#include "art/tools/paint_overlay.h"
#include "art/tools/paint_state.h"

#include <QKeyEvent>
#include <QPainter>

namespace vextil::art {

SelectTool::SelectTool(PaintState& state)
    : CellTool(state, describe()) {}

ToolInfo SelectTool::describe() {
    return {Tool::Select, "artSelect", QStringLiteral("Select"), Qt::Key_S, {}, {}};
}

void SelectTool::deactivate() {
    state_.overlay().selection.reset();
    state_.overlay().floating.reset();
}

// The caller must have checked that a block is floating. It is dropped last, because its width and
// height still size the new selection.
void SelectTool::placeFloating(paint::Pos p) {
    PaintOverlay& overlay = state_.overlay();
    std::unique_ptr<Stroke> s = state_.newStroke(false);
    paint::placeBlock(s->canvas(), *overlay.floating, p);
    state_.endStroke(*s, p);
    overlay.setSelection(paint::CellRect{p, overlay.floating->width(), overlay.floating->height()});
    overlay.floating.reset();
    overlay.update();
}

bool SelectTool::press(const ToolMouse& mouse) {
    if (state_.overlay().floating) {
        // selecting_ stays false here, so dragging on after the placing click does not change the
        // selection around the placed block.
        placeFloating(mouse.cell);
        return true;
    }
    selecting_ = true;
    state_.overlay().setSelection(paint::CellRect::spanning(mouse.cell, mouse.cell));
    return true;
}

bool SelectTool::mouseMoved(const ToolMouse& mouse) {
    PaintOverlay& overlay = state_.overlay();
    if (!overlay.floating)
        return CellTool::mouseMoved(mouse);
    overlay.setBrush(std::nullopt);
    // Repaints only when the mouse enters another cell, not at each pixel.
    if (!(mouse.cell == overlay.floatingAt)) {
        overlay.floatingAt = mouse.cell;
        overlay.update();
    }
    return true;
}

void SelectTool::drag(const ToolMouse& mouse) {
    if (selecting_)
        state_.overlay().setSelection(paint::CellRect::spanning(anchor_, mouse.cell));
}

bool SelectTool::release(const ToolMouse&) {
    selecting_ = false;
    return true;
}

void SelectTool::moveSelection(int lines, int columns) {
    const std::optional<paint::CellRect> sel = state_.overlay().selection;
    // A move past the top or left edge is refused whole, not clipped: at column 0, Left gives -1
    // and nothing happens.
    if (!sel || sel->topLeft.line + lines < 0 || sel->topLeft.column + columns < 0)
        return;
    std::unique_ptr<Stroke> s = state_.newStroke(false);
    paint::moveRect(s->canvas(), *sel, lines, columns);
    state_.endStroke(*s, sel->moved(lines, columns).topLeft);
    state_.overlay().setSelection(sel->moved(lines, columns));
}

// The arrows count as handled even when moveSelection() does nothing, so they are not passed on
// for another use.
bool SelectTool::keyPressed(QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Escape:
        state_.overlay().floating.reset();
        state_.overlay().setSelection(std::nullopt);
        return true;
    case Qt::Key_Left:
        moveSelection(0, -1);
        return true;
    case Qt::Key_Right:
        moveSelection(0, 1);
        return true;
    case Qt::Key_Up:
        moveSelection(-1, 0);
        return true;
    case Qt::Key_Down:
        moveSelection(1, 0);
        return true;
    default:
        return false;
    }
}

void SelectTool::paintFloating(QPainter& p, const PaintOverlay& overlay) const {
    const paint::Block& block = *overlay.floating;
    std::vector<cells::ShownLine> lines;
    for (const irc::Row& r : block.rows)
        lines.push_back({r, false, 0});
    // Pointers are taken only after the lines are complete, since a growing vector may move its
    // elements and leave earlier pointers dangling.
    std::vector<const cells::ShownLine*> ptrs;
    for (const cells::ShownLine& l : lines)
        ptrs.push_back(&l);
    const QRect r = overlay.cellsRect(overlay.floatingAt, block.width(), block.height());
    overlay.view().renderer().drawLines(p, r.topLeft(), ptrs, 0, block.width());
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void SelectTool::paintOverlay(QPainter& p, const PaintOverlay& overlay) const {
    if (overlay.floating)
        paintFloating(p, overlay);
    if (!overlay.selection)
        return;
    const paint::CellRect& s = *overlay.selection;
    const QRect r = overlay.cellsRect(s.topLeft, s.width, s.height).adjusted(0, 0, -1, -1);
    // White goes under the blue dashes and fills their gaps, so the frame shows on dark and on
    // light cells.
    p.setPen(QPen(Qt::white, 1));
    p.drawRect(r);
    p.setPen(QPen(QColor(0, 90, 255), 1, Qt::DashLine));
    p.drawRect(r);
}

} // namespace vextil::art
