/*
 * Paints squares of cells along a mouse drag. The press starts a stroke, each step adds the
 * squares between the previous cell and the current one, and the release adds the last stretch and
 * ends the stroke. The stroke exists only while a drag can still paint, so the other handlers test
 * it first; the previous cell is kept by CellTool.
 */
#include "art/tools/brush_tool.h"

#include "art/tools/paint_state.h"

namespace vextil::art {

BrushTool::BrushTool(PaintState& state)
    : CellTool(state, describe()) {}

ToolInfo BrushTool::describe() {
    return {Tool::Brush,
            "artBrush",
            QStringLiteral("Brush"),
            Qt::Key_B,
            QStringLiteral("; [ and ] size, right button erases"),
            QStringLiteral("([ and ] change the size, the right button erases)")};
}

BrushTool::~BrushTool() {
    // What the drag holds goes into the document; the windows may be going.
    if (stroke_)
        state_.writeHeldWithoutCaret();
}

void BrushTool::deactivate() {
    // What the drag painted is written; the rest of it paints nothing.
    if (stroke_)
        state_.writeHeld();
    stroke_.reset();
}

bool BrushTool::press(const ToolMouse& mouse) {
    stroke_ = state_.newStroke();
    stroke_->painter().put(paint::square(mouse.cell, state_.brushSize()),
                           state_.brushEdit(mouse.button == Qt::RightButton));
    state_.flushAt(*stroke_, mouse.cell);
    return true;
}

void BrushTool::drag(const ToolMouse& mouse) {
    // Null when the tool was deactivated with the button still down.
    if (!stroke_)
        return;
    stroke_->painter().put(paint::brushLine(last_, mouse.cell, state_.brushSize()),
                           state_.brushEdit(mouse.button == Qt::RightButton));
    state_.holdAt(*stroke_, mouse.cell);
}

bool BrushTool::release(const ToolMouse& mouse) {
    if (stroke_) {
        // If the mouse is still in the last cell, the press or the last step has already painted
        // it.
        if (!(mouse.cell == last_))
            stroke_->painter().put(paint::brushLine(last_, mouse.cell, state_.brushSize()),
                                   state_.brushEdit(mouse.button == Qt::RightButton));
        state_.endStroke(*stroke_, mouse.cell);
    }
    stroke_.reset();
    return true;
}

} // namespace vextil::art
