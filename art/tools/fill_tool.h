#pragma once

#include "art/tools/cell_tool.h"

namespace vextil::art {

// Paints the background colour over the region of like cells that a click reaches; the right
// button erases it.
class FillTool : public CellTool {
public:
    explicit FillTool(PaintState& state);
    static ToolInfo describe();

protected:
    bool press(const ToolMouse& mouse) override;
};

} // namespace vextil::art
