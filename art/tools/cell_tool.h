#pragma once

#include "art/tools/abstract_tool.h"
#include "paint/block.h"

#include <optional>

namespace vextil::art {

// A tool that works in whole cells: the press is the drag's anchor, a move to another cell is
// one step of the drag, and the outline shows the cells the tool would paint at the mouse.
class CellTool : public AbstractTool {
public:
    using AbstractTool::AbstractTool;

    bool mousePressed(const ToolMouse& mouse) override;
    bool mouseMoved(const ToolMouse& mouse) override;
    bool mouseReleased(const ToolMouse& mouse) override;

protected:
    // The drag's steps; `press` returns whether the view should not see the click.
    virtual bool press(const ToolMouse& mouse) = 0;
    virtual void drag(const ToolMouse&) {}
    virtual bool release(const ToolMouse&) { return true; }
    // The cells outlined at the mouse; none by default.
    virtual std::optional<paint::CellRect> outline(paint::Pos) const { return std::nullopt; }
    // The brush's square of cells around `p`.
    std::optional<paint::CellRect> brushOutline(paint::Pos p) const;

    paint::Pos anchor_;
    paint::Pos last_;
};

} // namespace vextil::art
