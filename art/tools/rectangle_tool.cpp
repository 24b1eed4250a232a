/*
 * Supplies the shape drag with its rectangle: ShapeTool asks places() for the cells at the press,
 * at each drag and at the release, so preview and painted result follow one rule.
 */
#include "art/tools/rectangle_tool.h"

#include "art/tools/paint_state.h"

namespace vextil::art {

RectangleTool::RectangleTool(PaintState& state)
    : ShapeTool(state, describe()) {}

ToolInfo RectangleTool::describe() {
    return {Tool::Rectangle,
            "artRectangle",
            QStringLiteral("Rectangle"),
            Qt::Key_R,
            {},
            QStringLiteral("(G filled)")};
}

std::vector<paint::Pos> RectangleTool::places(paint::Pos to) const {
    return paint::rectanglePlaces(anchor_, to, state_.brushSize(), state_.filledShapes());
}

} // namespace vextil::art
