#pragma once

#include "paint/block.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace vextil::art {

class AbstractTool;
class ArtView;

// What the tools draw over the cells without changing them: the brush's outline and the
// mirror axes for every tool, and the chosen tool's own marks (the selection and a pasted
// block that follows the mouse, a shape being dragged, the text cursor).
class PaintOverlay : public QWidget {
public:
    explicit PaintOverlay(ArtView& view);

    const ArtView& view() const { return view_; }
    // The tool whose marks are drawn.
    const AbstractTool* tool = nullptr;

    std::optional<paint::CellRect> selection;
    void setSelection(std::optional<paint::CellRect> rect);
    std::optional<paint::Block> floating;
    paint::Pos floatingAt;
    std::vector<paint::Pos> preview;
    QColor previewColour;
    std::optional<paint::Pos> textCursor;
    // The cells the brush would paint where the mouse is.
    std::optional<paint::CellRect> brush;
    // Moves the brush outline, repainting only the cells it left and the ones it covers now.
    void setBrush(std::optional<paint::CellRect> cells);
    // Axes between columns (after column width / 2 - 0.5) and lines; < 0 none.
    int mirrorWidth = -1;
    int mirrorHeight = -1;

    // The area of `width` x `height` cells from `topLeft`, in this widget.
    QRect cellsRect(paint::Pos topLeft, int width, int height) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintMirror(QPainter& p);

    ArtView& view_;
};

} // namespace vextil::art
