#include "art/tools/fill_tool.h"

#include "art/art_view.h"
#include "art/tools/paint_state.h"

#include <algorithm>

namespace vextil::art {

FillTool::FillTool(PaintState& state)
    : CellTool(state, describe()) {}

ToolInfo FillTool::describe() {
    return {Tool::Fill, "artFill", QStringLiteral("Fill"), Qt::Key_F, {}, {}};
}

bool FillTool::press(const ToolMouse& mouse) {
    const paint::Pos p = mouse.cell;
    std::unique_ptr<Stroke> s = state_.newStroke();
    // Beside the lines and below the last one are blank cells as well: the region reaches the
    // click, and painting it grows the lines as the brush does.
    ArtView& view = state_.view();
    const int width = std::max({1, view.cache().widest(), p.column + 1});
    const int lines = std::max(view.shownLineCount(), p.line + 1);
    const std::vector<paint::Pos> region = paint::fillRegion(s->canvas(), p, width, lines);
    s->painter().put(region, state_.brushEdit(mouse.button == Qt::RightButton));
    state_.endStroke(*s, p);
    return true;
}

} // namespace vextil::art
