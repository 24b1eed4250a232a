#pragma once

#include "art/tools/cell_tool.h"

namespace vextil::art {

// Takes the colours of a cell as it shows them, and its character for the Text tool. Every
// tool takes them on Ctrl+click or Alt+click as well.
class EyedropperTool : public CellTool {
public:
    explicit EyedropperTool(PaintState& state);
    static ToolInfo describe();

protected:
    bool press(const ToolMouse& mouse) override;
};

// The eyedropper's click, for any tool.
void takeColours(PaintState& state, paint::Pos p);

} // namespace vextil::art
