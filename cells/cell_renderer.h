#pragma once

#include "cells/scheme.h"
#include "cells/shown_line.h"
#include "irc/cell.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRawFont>
#include <QSize>

#include <array>
#include <cstdint>
#include <span>

class QPainter;

namespace vextil::cells {

struct SchemeColours {
    QRgb foreground;
    QRgb background;
};
SchemeColours schemeColours(Scheme scheme);

// Draws rows of cells as a channel member's client shows them: every cell the same size, no gap
// between rows or columns (block characters and coloured spaces join into solid shapes), bold,
// italics, underline and strikethrough drawn as such, reverse exchanging the cell's colours.
// The art window paints with it and exports draw with it, so both show the same picture.
class CellRenderer {
public:
    // `font` is the editor's art font at zoom 1 (ui::artFont()).
    explicit CellRenderer(const QFont& font, qreal zoom = 1.0);

    void setFont(const QFont& font);
    const QFont& font() const { return baseFont_; }

    // Cell size at zoom z is the zoom-1 cell size times z, rounded: zoom 2 doubles every cell.
    void setZoom(qreal zoom);
    qreal zoom() const { return zoom_; }

    void setScheme(Scheme scheme) { scheme_ = scheme; }
    Scheme scheme() const { return scheme_; }

    // A one-pixel line on the right and bottom edge of every cell, over the cell.
    void setGrid(bool on) { grid_ = on; }
    bool grid() const { return grid_; }

    QSize cellSize() const { return cell_; }
    // The cell size a renderer of `font` has at `zoom`, without making the renderer's fonts.
    static QSize cellSizeOf(const QFont& font, qreal zoom = 1.0);

    // The colours a cell shows: defaults taken from the scheme, then reverse applied.
    QRgb foreground(const irc::Cell& cell) const;
    QRgb background(const irc::Cell& cell) const;
    // One colour as the scheme shows it; `asForeground` picks which default stands in.
    QRgb rgb(const irc::Colour& colour, bool asForeground) const;

    // Draws columns [firstCol, firstCol + colCount) of consecutive lines, the first line's cell
    // firstCol with its top-left corner at `origin`. Columns past a row's end show the default
    // background, so that lines of different lengths make a rectangle. A dimmed line is drawn
    // faded towards the default background.
    void drawLines(QPainter& painter, QPoint origin, std::span<const ShownLine* const> lines,
                   int firstCol, int colCount) const;
    void drawLine(QPainter& painter, QPoint origin, const ShownLine& line, int firstCol,
                  int colCount) const;

    // The whole picture: as wide as the longest line (at least one cell), one cell row a line.
    QSize pictureSize(std::span<const ShownLine> lines) const;
    QImage render(std::span<const ShownLine> lines) const;

private:
    enum Variant { Regular, Bold, Italic, BoldItalic, VariantCount };
    friend class RenderPass;
    void rebuild();

    QFont baseFont_;
    qreal zoom_ = 1.0;
    Scheme scheme_ = Scheme::Light;
    bool grid_ = false;
    QSize cell_{1, 1};
    int ascent_ = 0;     // baseline below the cell's top
    int lineWidth_ = 1;  // of underline and strikethrough
    int underlineY_ = 0; // below the cell's top
    int strikeY_ = 0;    // below the cell's top
    std::array<QFont, VariantCount> fonts_;
    std::array<QRawFont, VariantCount> raw_;
};

} // namespace vextil::cells
