/*
 * Holds one stroke from press to release and sets the stamp's block down with its top left corner
 * on each cell the mouse reports. The block comes from the shared state, and without one a message
 * is shown instead.
 */
#include "art/tools/stamp_tool.h"

#include "art/tools/paint_state.h"

namespace vextil::art {

StampTool::StampTool(PaintState& state)
    : CellTool(state, describe()) {}

ToolInfo StampTool::describe() {
    return {Tool::Stamp,
            "artStamp",
            QStringLiteral("Stamp"),
            Qt::Key_P,
            QStringLiteral("; paints the cells of Canvas > Brush from Selection, its default "
                           "cells leaving the art as it is"),
            QStringLiteral("(the cells of Canvas > Brush from Selection)")};
}

void StampTool::deactivate() {
    stroke_.reset();
}

std::optional<paint::CellRect> StampTool::outline(paint::Pos p) const {
    if (!state_.stamp)
        return std::nullopt;
    return paint::CellRect{p, state_.stamp->width(), state_.stamp->height()};
}

void StampTool::stampAt(paint::Pos p) {
    if (!state_.stamp) {
        state_.showMessage(QStringLiteral("Choose Canvas > Brush from Selection first."));
        return;
    }
    // Needs an open stroke: press() has just made one, and drag() checks for it.
    paint::stampBlock(stroke_->canvas(), *state_.stamp, p);
    state_.flushAt(*stroke_, p);
}

bool StampTool::press(const ToolMouse& mouse) {
    stroke_ = state_.newStroke(false);
    stampAt(mouse.cell);
    return true;
}

void StampTool::drag(const ToolMouse& mouse) {
    // After deactivate() in mid-drag the stroke is gone, and the rest of the drag paints nothing.
    if (stroke_)
        stampAt(mouse.cell);
}

bool StampTool::release(const ToolMouse& mouse) {
    if (stroke_)
        state_.endStroke(*stroke_, mouse.cell);
    stroke_.reset();
    return true;
}

} // namespace vextil::art
