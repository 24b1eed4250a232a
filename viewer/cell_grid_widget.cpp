/*
 * Shows a CellGrid in a scroll area and turns mouse drags into a selection. The scroll bars count
 * whole cells, so their values are the first row and column in view, and conversions between
 * pixels and cells start from them. A change in the model only queues a repaint; painting reads
 * the cells afresh, in layers: grey beyond the grid, cells, grid lines, then the dotted frame. The
 * cell last pressed anchors the selection and becomes the model's current cell. Single-byte texts
 * are drawn from a glyph cache that holds for one font.
 */
#include "viewer/cell_grid_widget.h"

#include "text/display_glyphs.h"
#include "text/utf8.h"
#include "ui/colours.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVarLengthArray>

#include <algorithm>

namespace vextil::viewer {

namespace {

// setCellAlignment stores any byte, so a number outside the enum lands in the default too.
Qt::Alignment toQt(std::uint8_t alignment) {
    switch (alignment) {
    case CellGrid::AlignLeftTop:
        return Qt::AlignLeft | Qt::AlignTop;
    case CellGrid::AlignLeftBottom:
        return Qt::AlignLeft | Qt::AlignBottom;
    case CellGrid::AlignCenterTop:
        return Qt::AlignHCenter | Qt::AlignTop;
    case CellGrid::AlignCenterCenter:
        return Qt::AlignCenter;
    case CellGrid::AlignCenterBottom:
        return Qt::AlignHCenter | Qt::AlignBottom;
    case CellGrid::AlignRightTop:
        return Qt::AlignRight | Qt::AlignTop;
    case CellGrid::AlignRightCenter:
        return Qt::AlignRight | Qt::AlignVCenter;
    case CellGrid::AlignRightBottom:
        return Qt::AlignRight | Qt::AlignBottom;
    default: // left centre, and the general alignment for text
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// A text larger than the cell gets a negative offset and overhangs. Rounding keeps it on whole
// pixels: at x 20, a text 7 wide centred in 10 gives 21.5, drawn at 22.
QPointF placeIn(const QRect& r, QSizeF size, Qt::Alignment a) {
    qreal x = r.x();
    if (a & Qt::AlignHCenter)
        x += (r.width() - size.width()) / 2;
    else if (a & Qt::AlignRight)
        x += r.width() - size.width();
    qreal y = r.y();
    if (a & Qt::AlignVCenter)
        y += (r.height() - size.height()) / 2;
    else if (a & Qt::AlignBottom)
        y += r.height() - size.height();
    return {std::round(x), std::round(y)};
}

} // namespace

// Takes the model's one listener slot, replacing a listener set before. The model must outlive the
// widget, whose destructor still calls it.
CellGridWidget::CellGridWidget(CellGrid& model, QWidget* parent)
    : QAbstractScrollArea(parent)
    , model_(model) {
    setFrameShape(QFrame::StyledPanel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // Every pixel of the viewport is painted: cells or the grey beyond them.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // While the grid is hidden (a view being painted) changes cost nothing here.
    model_.setChangeListener([this](int, int) {
        // Qt merges calls to update() until control returns to the event loop, so filling a whole
        // grid need not cost a paint per cell.
        if (isVisible())
            viewport()->update();
    });
    updateScrollBars();
}

CellGridWidget::~CellGridWidget() {
    // The listener captured this; left in place, the next change of the model would call into a
    // destroyed widget.
    model_.setChangeListener(nullptr);
}

void CellGridWidget::setColumnWidth(int width) {
    // At least 1, because positions are divided by this width. The number of columns that fit
    // changes with it, hence the new scroll ranges.
    colWidth_ = std::max(1, width);
    updateScrollBars();
    viewport()->update();
}

void CellGridWidget::setRowHeight(int height) {
    rowHeight_ = std::max(1, height);
    updateScrollBars();
    viewport()->update();
}

void CellGridWidget::setGridLines(int style) {
    // Zero means no lines. Lines take the last pixel of each cell, inside its size, so the scroll
    // ranges stay valid.
    gridLines_ = style;
    viewport()->update();
}

int CellGridWidget::topRow() const {
    return verticalScrollBar()->value();
}
int CellGridWidget::leftCol() const {
    return horizontalScrollBar()->value();
}

// paintCells makes the same choice inline; a change of rule here has to be made there as well.
QColor CellGridWidget::shownBackColour(int row, int col) const {
    if (selected(row, col))
        return palette().color(QPalette::Highlight);
    const auto& back = model_.cell(row, col).back;
    return back ? ui::fromColourValue(*back) : QColor(kDefaultBack);
}

QColor CellGridWidget::shownForeColour(int row, int col) const {
    if (selected(row, col))
        return palette().color(QPalette::HighlightedText);
    const auto& fore = model_.cell(row, col).fore;
    return fore ? ui::fromColourValue(*fore) : palette().color(QPalette::Text);
}

QRect CellGridWidget::cellRect(int row, int col) const {
    const int r = row - topRow();
    const int c = col - leftCol();
    if (r < 0 || c < 0 || row >= model_.rows() || col >= model_.cols())
        return {};
    const QRect rect(c * colWidth_, r * rowHeight_, colWidth_, rowHeight_);
    return rect.intersects(viewport()->rect()) ? rect : QRect();
}

// Points hold the column in x and the row in y, and the corners may come in any order: a drag from
// column 5, row 4 to column 2, row 1 spans 16 cells, of which 15 count, as the anchor keeps its
// own colours.
bool CellGridWidget::selected(int row, int col) const {
    // A single selected cell is the current cell and keeps its colours, as in a flex grid.
    if (anchor_ == selEnd_)
        return false;
    const int r0 = std::min(anchor_.y(), selEnd_.y());
    const int r1 = std::max(anchor_.y(), selEnd_.y());
    const int c0 = std::min(anchor_.x(), selEnd_.x());
    const int c1 = std::max(anchor_.x(), selEnd_.x());
    return row >= r0 && row <= r1 && col >= c0 && col <= c1 && QPoint(col, row) != anchor_;
}

const QStaticText& CellGridWidget::glyph(unsigned char byte) {
    Glyph& g = glyphs_[byte];
    // A negative width marks an entry not yet laid out; a byte is laid out on first use and kept.
    if (g.width < 0) {
        g.text = QStaticText(QString(QChar(text::glyphs::forByte(byte))));
        g.text.setTextFormat(Qt::PlainText);
        g.text.setPerformanceHint(QStaticText::AggressiveCaching);
        g.text.prepare(QTransform(), font());
        g.width = g.text.size().width();
        glyphHeight_ = std::max(glyphHeight_, g.text.size().height());
    }
    return g.text;
}

void CellGridWidget::resetGlyphs() {
    for (Glyph& g : glyphs_)
        g = Glyph{};
    glyphHeight_ = 0;
}

// Turns exposed pixels into inclusive cell ranges. With 80 columns of 8 pixels and column 60
// leftmost, the cells end at pixel 160; an area from pixel 200 gives c0 85 but c1 79, an empty
// range that the loops skip.
CellGridWidget::PaintArea CellGridWidget::paintArea(const QRect& area) const {
    PaintArea a;
    a.top = topRow();
    a.left = leftCol();
    a.cellsRight = (model_.cols() - a.left) * colWidth_;
    a.cellsBottom = (model_.rows() - a.top) * rowHeight_;
    a.c0 = a.left + std::max(0, area.left() / colWidth_);
    a.c1 = std::min(model_.cols() - 1, a.left + area.right() / colWidth_);
    a.r0 = a.top + std::max(0, area.top() / rowHeight_);
    a.r1 = std::min(model_.rows() - 1, a.top + area.bottom() / rowHeight_);
    return a;
}

void CellGridWidget::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    const PaintArea a = paintArea(event->rect());
    paintBeyondCells(p, a);
    paintCells(p, a);
    // Beside the grid the column range is empty while the row range may not be; without this test
    // horizontal lines would be drawn there.
    if (gridLines_ && a.c0 <= a.c1 && a.r0 <= a.r1)
        paintGridLines(p, a);
    if (hasFocus())
        paintCurrentCell(p);
}

void CellGridWidget::paintBeyondCells(QPainter& p, const PaintArea& a) {
    const QRect view = viewport()->rect();
    const QColor beyond(kBeyondCells);
    if (a.cellsRight < view.width())
        p.fillRect(QRect(a.cellsRight, 0, view.width() - a.cellsRight, view.height()), beyond);
    if (a.cellsBottom < view.height())
        p.fillRect(QRect(0, a.cellsBottom, std::min(a.cellsRight, view.width()),
                         view.height() - a.cellsBottom),
                   beyond);
}

void CellGridWidget::paintCells(QPainter& p, const PaintArea& a) {
    // The same font glyph() prepares its texts with; another one would make Qt lay them out again
    // at drawing.
    p.setFont(font());
    const int inset = gridLines_ ? 1 : 0;
    const QColor defaultFore = palette().color(QPalette::Text);
    QRgb pen = 0;
    bool penSet = false;
    for (int r = a.r0; r <= a.r1; ++r) {
        for (int c = a.c0; c <= a.c1; ++c) {
            const CellGrid::Cell& cell = model_.cell(r, c);
            const QRect rect((c - a.left) * colWidth_, (r - a.top) * rowHeight_, colWidth_,
                             rowHeight_);
            const bool sel = selected(r, c);
            p.fillRect(rect, sel         ? palette().color(QPalette::Highlight)
                             : cell.back ? ui::fromColourValue(*cell.back)
                                         : QColor(kDefaultBack));
            if (cell.text.empty())
                continue;
            const QRgb fore = sel         ? palette().color(QPalette::HighlightedText).rgb()
                              : cell.fore ? ui::fromColourValue(*cell.fore).rgb()
                                          : defaultFore.rgb();
            // Setting the pen costs; runs of one colour keep it.
            if (!penSet || fore != pen) {
                p.setPen(QColor(fore));
                pen = fore;
                penSet = true;
            }
            paintCellText(p, cell, rect.adjusted(0, 0, -inset, -inset));
        }
    }
}

void CellGridWidget::paintCellText(QPainter& p, const CellGrid::Cell& cell, const QRect& rect) {
    const Qt::Alignment align = toQt(cell.alignment);
    if (cell.text.size() == 1) {
        const QStaticText& st = glyph(static_cast<unsigned char>(cell.text[0]));
        p.drawStaticText(placeIn(rect, st.size(), align), st);
    } else {
        // More than one byte is one UTF-8 character of a UTF-8 view.
        const bool utf8 = text::utf8::isValid(cell.text);
        p.drawText(rect, static_cast<int>(align),
                   utf8 ? QString::fromUtf8(cell.text.data(), qsizetype(cell.text.size()))
                        : text::glyphs::fromBytes(cell.text));
    }
}

void CellGridWidget::paintGridLines(QPainter& p, const PaintArea& a) {
    const QRect view = viewport()->rect();
    const int bottom = std::min(a.cellsBottom, view.height()) - 1;
    const int right = std::min(a.cellsRight, view.width()) - 1;
    QVarLengthArray<QLine, 160> lines;
    for (int c = a.c0; c <= a.c1; ++c) {
        const int x = (c - a.left + 1) * colWidth_ - 1;
        lines.append(QLine(x, (a.r0 - a.top) * rowHeight_, x, bottom));
    }
    for (int r = a.r0; r <= a.r1; ++r) {
        const int y = (r - a.top + 1) * rowHeight_ - 1;
        lines.append(QLine((a.c0 - a.left) * colWidth_, y, right, y));
    }
    p.setPen(QColor(kGridLineColour));
    p.drawLines(lines.constData(), static_cast<int>(lines.size()));
}

void CellGridWidget::paintCurrentCell(QPainter& p) {
    // Follows the cell last pressed: setRow and setCol on the model do not move this frame.
    const QRect current = cellRect(anchor_.y(), anchor_.x());
    if (current.isEmpty())
        return;
    const int inset = gridLines_ ? 1 : 0;
    p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(current.adjusted(0, 0, -1 - inset, -1 - inset));
}

void CellGridWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void CellGridWidget::scrollContentsBy(int, int) {
    // The distances are in cells, not pixels, so the viewport is repainted and not shifted.
    viewport()->update();
}

void CellGridWidget::updateScrollBars() {
    // Scrolling stops once the last row and column are wholly in view.
    const QSize view = viewport()->size();
    // A viewport 323 wide with columns of 8 holds 40 full columns; 80 columns then scroll from 0
    // to 40. At least 1, so that a viewport smaller than a cell cannot scroll past the last one.
    const int fullCols = std::max(1, view.width() / colWidth_);
    const int fullRows = std::max(1, view.height() / rowHeight_);
    horizontalScrollBar()->setRange(0, std::max(0, model_.cols() - fullCols));
    horizontalScrollBar()->setPageStep(fullCols);
    horizontalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setRange(0, std::max(0, model_.rows() - fullRows));
    verticalScrollBar()->setPageStep(fullRows);
    verticalScrollBar()->setSingleStep(1);
}

std::optional<QPoint> CellGridWidget::cellAt(const QPoint& pos) const {
    // Tested first because division rounds towards zero: -3 / 8 is 0 and would name the first
    // visible column.
    if (pos.x() < 0 || pos.y() < 0)
        return std::nullopt;
    const int col = leftCol() + pos.x() / colWidth_;
    const int row = topRow() + pos.y() / rowHeight_;
    if (col >= model_.cols() || row >= model_.rows())
        return std::nullopt;
    return QPoint(col, row);
}

void CellGridWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    if (const auto cell = cellAt(event->position().toPoint())) {
        // A press collapses the selection to one cell. setRow and setCol do not call the listener,
        // so the repaint is asked for below.
        anchor_ = selEnd_ = *cell;
        model_.setRow(cell->y());
        model_.setCol(cell->x());
        viewport()->update();
    }
}

void CellGridWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return QAbstractScrollArea::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    const QRect view = viewport()->rect();
    // A drag outside the viewport counts as at its edge. The inner max keeps the upper bound from
    // falling below 0, which std::clamp does not allow.
    const QPoint clamped(std::clamp(pos.x(), 0, std::max(0, view.width() - 1)),
                         std::clamp(pos.y(), 0, std::max(0, view.height() - 1)));
    // Over the grey there is no cell and the selection keeps its last end.
    if (const auto cell = cellAt(clamped); cell && *cell != selEnd_) {
        selEnd_ = *cell;
        viewport()->update();
    }
}

void CellGridWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        resetGlyphs();
    QAbstractScrollArea::changeEvent(event);
}

} // namespace vextil::viewer
