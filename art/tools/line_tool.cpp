/*
 * Hands ShapeTool the places of a straight line from the anchor to the given end, at the brush
 * size of that moment.
 */
#include "art/tools/line_tool.h"

#include "art/tools/paint_state.h"

namespace vextil::art {

LineTool::LineTool(PaintState& state)
    : ShapeTool(state, describe()) {}

ToolInfo LineTool::describe() {
    return {Tool::Line, "artLine", QStringLiteral("Line"), Qt::Key_L, {}, {}};
}

std::vector<paint::Pos> LineTool::places(paint::Pos to) const {
    return paint::brushLine(anchor_, to, state_.brushSize());
}

} // namespace vextil::art
