#pragma once

#include "art/tools/cell_tool.h"

#include <vector>

namespace vextil::art {

// A shape dragged from the press to the release: shown over the cells while it is dragged,
// painted with the brush's background colour (the right button erases) on the release.
class ShapeTool : public CellTool {
public:
    using CellTool::CellTool;

    void deactivate() override;
    void paintOverlay(QPainter& painter, const PaintOverlay& overlay) const override;

protected:
    // The cells of the shape from the anchor to `to`.
    virtual std::vector<paint::Pos> places(paint::Pos to) const = 0;

    bool press(const ToolMouse& mouse) override;
    void drag(const ToolMouse& mouse) override;
    bool release(const ToolMouse& mouse) override;
    std::optional<paint::CellRect> outline(paint::Pos p) const override { return brushOutline(p); }
};

} // namespace vextil::art
