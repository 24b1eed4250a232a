#pragma once

#include "paint/block.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace vextil::art {

class ArtView;

// What the tools draw over the cells without changing them: the selection, a pasted block
// that follows the mouse, a shape being dragged, the mirror axes and the text cursor.
class PaintOverlay : public QWidget {
public:
    explicit PaintOverlay(ArtView& view);

    std::optional<paint::CellRect> selection;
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect cellsRect(paint::Pos topLeft, int width, int height) const;
    void paintFloating(QPainter& p);
    void paintMirror(QPainter& p);

    ArtView& view_;
};

} // namespace vextil::art
