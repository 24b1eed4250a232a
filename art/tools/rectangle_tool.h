#pragma once

#include "art/tools/shape_tool.h"

namespace vextil::art {

// A rectangle between the press and the release, outlined with the brush's size or filled
// (the Filled toggle, G).
class RectangleTool : public ShapeTool {
public:
    explicit RectangleTool(PaintState& state);
    static ToolInfo describe();

protected:
    std::vector<paint::Pos> places(paint::Pos to) const override;
};

} // namespace vextil::art
