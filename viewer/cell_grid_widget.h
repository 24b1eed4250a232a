#pragma once

#include "viewer/cell_grid.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QPoint>
#include <QStaticText>

#include <array>
#include <optional>

class QPainter;

namespace vextil::viewer {

// Shows a CellGrid: one width for every column and one height for every row, no header cells,
// flat grid lines on or off, grey beyond the last row and column, and scrolling by whole cells.
// Only the cells in view are drawn, each as one filled rectangle and one cached glyph.
class CellGridWidget : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr QRgb kBeyondCells = 0x808080;
    static constexpr QRgb kGridLineColour = 0xC0C0C0;
    static constexpr QRgb kDefaultBack = 0xFFFFFF;

    // The model must outlive the widget.
    explicit CellGridWidget(CellGrid& model, QWidget* parent = nullptr);
    ~CellGridWidget() override;

    CellGrid& model() { return model_; }

    // In pixels.
    void setColumnWidth(int width);
    void setRowHeight(int height);
    int columnWidth() const { return colWidth_; }
    int rowHeight() const { return rowHeight_; }

    // 0: none; 1: flat lines.
    void setGridLines(int style);
    int gridLines() const { return gridLines_; }

    // The first row and column in view.
    int topRow() const;
    int leftCol() const;

    // The colours a cell shows (its own, or the default look's).
    QColor shownBackColour(int row, int col) const;
    QColor shownForeColour(int row, int col) const;
    // Where a cell is in the viewport; empty when it is scrolled out of view.
    QRect cellRect(int row, int col) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The cells a paint event covers, and where the cells end in the viewport.
    struct PaintArea {
        int top = 0, left = 0;
        int cellsRight = 0, cellsBottom = 0;
        int c0 = 0, c1 = -1, r0 = 0, r1 = -1;
    };
    PaintArea paintArea(const QRect& area) const;
    void paintBeyondCells(QPainter& p, const PaintArea& a);
    void paintCells(QPainter& p, const PaintArea& a);
    void paintCellText(QPainter& p, const CellGrid::Cell& cell, const QRect& rect);
    void paintGridLines(QPainter& p, const PaintArea& a);
    void paintCurrentCell(QPainter& p);

    void updateScrollBars();
    std::optional<QPoint> cellAt(const QPoint& viewportPos) const; // x: column, y: row
    bool selected(int row, int col) const;
    const QStaticText& glyph(unsigned char byte);
    void resetGlyphs();

    CellGrid& model_;
    int colWidth_ = 12;
    int rowHeight_ = 19;
    int gridLines_ = 0;
    // The selection runs from the anchor to the end cell (column, row).
    QPoint anchor_{0, 0};
    QPoint selEnd_{0, 0};

    struct Glyph {
        QStaticText text;
        qreal width = -1; // below 0: not laid out yet
    };
    std::array<Glyph, 256> glyphs_;
    qreal glyphHeight_ = 0;
};

} // namespace vextil::viewer
