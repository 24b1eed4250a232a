/*
 * Runs a shape drag in two phases: press and drag only replace the preview cells in the overlay,
 * and the release opens a stroke, paints and clears the preview. The document is thus untouched
 * until the release.
 */
#include "art/tools/shape_tool.h"

#include "art/art_view.h"
#include "art/tools/colour_palette.h"
#include "art/tools/paint_overlay.h"
#include "art/tools/paint_state.h"

#include <QPainter>

namespace vextil::art {

void ShapeTool::deactivate() {
    state_.overlay().preview.clear();
}

bool ShapeTool::press(const ToolMouse& mouse) {
    PaintOverlay& overlay = state_.overlay();
    overlay.preview = places(mouse.cell);
    overlay.previewColour = swatchColour(
        mouse.button == Qt::RightButton ? irc::Colour{} : state_.colours().background(), false);
    overlay.update();
    return true;
}

void ShapeTool::drag(const ToolMouse& mouse) {
    state_.overlay().preview = places(mouse.cell);
    state_.overlay().update();
}

bool ShapeTool::release(const ToolMouse& mouse) {
    std::unique_ptr<Stroke> s = state_.newStroke();
    // The cells are worked out anew from the release position, so the result does not depend on a
    // last drag having updated the preview.
    s->painter().put(places(mouse.cell), state_.brushEdit(mouse.button == Qt::RightButton));
    state_.endStroke(*s, mouse.cell);
    state_.overlay().preview.clear();
    state_.overlay().update();
    return true;
}

void ShapeTool::paintOverlay(QPainter& painter, const PaintOverlay& overlay) const {
    if (overlay.preview.empty())
        return;
    QColor fill = overlay.previewColour;
    // An alpha of 170 out of 255, about two thirds, lets the art show through the preview.
    fill.setAlpha(170);
    for (const paint::Pos& q : overlay.preview)
        painter.fillRect(overlay.view().cellRect(q.line, q.column), fill);
}

} // namespace vextil::art
