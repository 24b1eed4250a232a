/*
 * Turns mouse events into steps from cell to cell: moves within one cell are not passed on as
 * drags.
 */
#include "art/tools/cell_tool.h"

#include "art/tools/paint_overlay.h"
#include "art/tools/paint_state.h"

namespace vextil::art {

bool CellTool::mousePressed(const ToolMouse& mouse) {
    anchor_ = last_ = mouse.cell;
    return press(mouse);
}

bool CellTool::mouseMoved(const ToolMouse& mouse) {
    state_.overlay().setBrush(outline(mouse.cell));
    if (mouse.button == Qt::NoButton || mouse.cell == last_)
        return mouse.button != Qt::NoButton;
    drag(mouse);
    // Set only after the step, so that drag() can still read the previous cell from `last_` and
    // join the two.
    last_ = mouse.cell;
    return true;
}

bool CellTool::mouseReleased(const ToolMouse& mouse) {
    return release(mouse);
}

std::optional<paint::CellRect> CellTool::brushOutline(paint::Pos p) const {
    const int size = state_.brushSize();
    return paint::CellRect{paint::square(p, size).front(), size, size};
}

} // namespace vextil::art
