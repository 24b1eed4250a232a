#pragma once

#include "art/tools/abstract_tool.h"
#include "art/tools/stroke.h"

#include <memory>

namespace vextil::art {

// Two pixels of colour in every cell, as upper half blocks: the left button paints the upper
// or lower half under the mouse in the foreground colour, the right in the background. The
// blocks are characters only a UTF-8 document holds.
class HalfBlockTool : public AbstractTool {
public:
    explicit HalfBlockTool(PaintState& state);
    static ToolInfo describe();

    void deactivate() override;
    bool mousePressed(const ToolMouse& mouse) override;
    bool mouseMoved(const ToolMouse& mouse) override;
    bool mouseReleased(const ToolMouse& mouse) override;
    void charsetChanged(paint::Charset charset, QAction& action) override;

private:
    // Places in half cells, a line's upper half being 2 * line and its lower half 2 * line + 1.
    paint::Pos halfAt(QPoint viewportPos) const;
    void paintHalves(Qt::MouseButton button, paint::Pos from, paint::Pos to);

    std::unique_ptr<Stroke> stroke_;
    paint::Pos lastHalf_;
};

} // namespace vextil::art
