#pragma once

#include "art/tools/cell_tool.h"

namespace vextil::art {

// Types characters into the cells from a typing place, which only a click in a cell sets:
// until then, and after Escape or another tool, the letters choose tools. Return goes down to
// the column where the typing began; Ctrl+B, I, U and R toggle the formatting.
class TextTool : public CellTool {
public:
    explicit TextTool(PaintState& state);
    static ToolInfo describe();

    void deactivate() override;
    bool keyPressed(QKeyEvent& event) override;
    bool takesKey(const QKeyEvent& event) const override;
    void caretMoved() override;
    void paintOverlay(QPainter& painter, const PaintOverlay& overlay) const override;

    // Puts the typing place on the cell, where the next line's typing begins too.
    void setTextCursor(paint::Pos p);
    // Types one character at the typing place as one stroke; false (with a status message) if
    // the document cannot hold it or there is no typing place.
    bool typeChar(char32_t ch);

protected:
    bool press(const ToolMouse& mouse) override;
    bool release(const ToolMouse&) override { return false; }

private:
    void moveTextCursor(paint::Pos p);
    bool formatKey(const QKeyEvent& event);
    bool cursorKey(const QKeyEvent& event, paint::Pos p);
    void backspace(paint::Pos p);

    int textStartColumn_ = 0;
};

} // namespace vextil::art
