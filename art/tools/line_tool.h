#pragma once

#include "art/tools/shape_tool.h"

namespace vextil::art {

// A straight line of the brush's size.
class LineTool : public ShapeTool {
public:
    explicit LineTool(PaintState& state);
    static ToolInfo describe();

protected:
    std::vector<paint::Pos> places(paint::Pos to) const override;
};

} // namespace vextil::art
