#pragma once

#include "art/tools/cell_tool.h"

namespace vextil::art {

// Selects a rectangle of cells for the Edit and Canvas commands; the arrows move its cells,
// Escape drops it. A pasted block floats with the mouse until a click places it.
class SelectTool : public CellTool {
public:
    explicit SelectTool(PaintState& state);
    static ToolInfo describe();

    void deactivate() override;
    bool mouseMoved(const ToolMouse& mouse) override;
    bool keyPressed(QKeyEvent& event) override;
    void paintOverlay(QPainter& painter, const PaintOverlay& overlay) const override;

protected:
    bool press(const ToolMouse& mouse) override;
    void drag(const ToolMouse& mouse) override;
    bool release(const ToolMouse& mouse) override;

private:
    void placeFloating(paint::Pos p);
    void moveSelection(int lines, int columns);
    void paintFloating(QPainter& painter, const PaintOverlay& overlay) const;

    bool selecting_ = false;
};

} // namespace vextil::art
