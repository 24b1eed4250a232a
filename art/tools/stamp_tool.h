#pragma once

#include "art/tools/cell_tool.h"
#include "art/tools/stroke.h"

#include <memory>

namespace vextil::art {

// Paints the cells of Canvas > Brush from Selection where the mouse goes; the brush's default
// cells leave the art as it is.
class StampTool : public CellTool {
public:
    explicit StampTool(PaintState& state);
    static ToolInfo describe();

    void deactivate() override;

protected:
    bool press(const ToolMouse& mouse) override;
    void drag(const ToolMouse& mouse) override;
    bool release(const ToolMouse& mouse) override;
    std::optional<paint::CellRect> outline(paint::Pos p) const override;

private:
    void stampAt(paint::Pos p);

    std::unique_ptr<Stroke> stroke_;
};

} // namespace vextil::art
