#pragma once

#include "art/tools/cell_tool.h"
#include "art/tools/stroke.h"

#include <memory>

namespace vextil::art {

// Paints the background colour over a square of cells, every cell between the samples of a
// drag however fast the mouse went; the right button erases. The characters stay.
class BrushTool : public CellTool {
public:
    explicit BrushTool(PaintState& state);
    ~BrushTool() override;
    static ToolInfo describe();

    void deactivate() override;

protected:
    bool press(const ToolMouse& mouse) override;
    void drag(const ToolMouse& mouse) override;
    bool release(const ToolMouse& mouse) override;
    std::optional<paint::CellRect> outline(paint::Pos p) const override { return brushOutline(p); }

private:
    std::unique_ptr<Stroke> stroke_;
};

} // namespace vextil::art
