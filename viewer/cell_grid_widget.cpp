#include "viewer/cell_grid_widget.h"

#include "editor/display_glyphs.h"
#include "ui/colours.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVarLengthArray>

#include <algorithm>

namespace vextil {

namespace {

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
        if (isVisible())
            viewport()->update();
    });
    updateScrollBars();
}

CellGridWidget::~CellGridWidget() {
    model_.setChangeListener(nullptr);
}

void CellGridWidget::setColumnWidth(int width) {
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
    gridLines_ = style;
    viewport()->update();
}

int CellGridWidget::topRow() const {
    return verticalScrollBar()->value();
}
int CellGridWidget::leftCol() const {
    return horizontalScrollBar()->value();
}

QColor CellGridWidget::shownBackColor(int row, int col) const {
    if (selected(row, col))
        return palette().color(QPalette::Highlight);
    const auto& back = model_.cell(row, col).back;
    return back ? ui::fromColorValue(*back) : QColor(kDefaultBack);
}

QColor CellGridWidget::shownForeColor(int row, int col) const {
    if (selected(row, col))
        return palette().color(QPalette::HighlightedText);
    const auto& fore = model_.cell(row, col).fore;
    return fore ? ui::fromColorValue(*fore) : palette().color(QPalette::Text);
}

QRect CellGridWidget::cellRect(int row, int col) const {
    const int r = row - topRow();
    const int c = col - leftCol();
    if (r < 0 || c < 0 || row >= model_.rows() || col >= model_.cols())
        return {};
    const QRect rect(c * colWidth_, r * rowHeight_, colWidth_, rowHeight_);
    return rect.intersects(viewport()->rect()) ? rect : QRect();
}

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
    if (g.width < 0) {
        g.text = QStaticText(QString(QChar(glyphs::forByte(byte))));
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

void CellGridWidget::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    const QRect area = event->rect();
    const QRect view = viewport()->rect();
    const int top = topRow();
    const int left = leftCol();
    const int cellsRight = (model_.cols() - left) * colWidth_;
    const int cellsBottom = (model_.rows() - top) * rowHeight_;

    const QColor beyond(kBeyondCells);
    if (cellsRight < view.width())
        p.fillRect(QRect(cellsRight, 0, view.width() - cellsRight, view.height()), beyond);
    if (cellsBottom < view.height())
        p.fillRect(
            QRect(0, cellsBottom, std::min(cellsRight, view.width()), view.height() - cellsBottom),
            beyond);

    const int c0 = left + std::max(0, area.left() / colWidth_);
    const int c1 = std::min(model_.cols() - 1, left + area.right() / colWidth_);
    const int r0 = top + std::max(0, area.top() / rowHeight_);
    const int r1 = std::min(model_.rows() - 1, top + area.bottom() / rowHeight_);

    p.setFont(font());
    const int inset = gridLines_ ? 1 : 0;
    const QColor defaultFore = palette().color(QPalette::Text);
    QRgb pen = 0;
    bool penSet = false;
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const CellGrid::Cell& cell = model_.cell(r, c);
            const QRect rect((c - left) * colWidth_, (r - top) * rowHeight_, colWidth_, rowHeight_);
            const bool sel = selected(r, c);
            p.fillRect(rect, sel         ? palette().color(QPalette::Highlight)
                             : cell.back ? ui::fromColorValue(*cell.back)
                                         : QColor(kDefaultBack));
            if (cell.text.empty())
                continue;
            const QRgb fore = sel         ? palette().color(QPalette::HighlightedText).rgb()
                              : cell.fore ? ui::fromColorValue(*cell.fore).rgb()
                                          : defaultFore.rgb();
            if (!penSet || fore != pen) {
                p.setPen(QColor(fore));
                pen = fore;
                penSet = true;
            }
            const QRect textRect = rect.adjusted(0, 0, -inset, -inset);
            const Qt::Alignment align = toQt(cell.alignment);
            if (cell.text.size() == 1) {
                const QStaticText& st = glyph(static_cast<unsigned char>(cell.text[0]));
                p.drawStaticText(placeIn(textRect, st.size(), align), st);
            } else {
                p.drawText(textRect, static_cast<int>(align), glyphs::fromBytes(cell.text));
            }
        }
    }

    if (gridLines_ && c0 <= c1 && r0 <= r1) {
        const int bottom = std::min(cellsBottom, view.height()) - 1;
        const int right = std::min(cellsRight, view.width()) - 1;
        QVarLengthArray<QLine, 160> lines;
        for (int c = c0; c <= c1; ++c) {
            const int x = (c - left + 1) * colWidth_ - 1;
            lines.append(QLine(x, (r0 - top) * rowHeight_, x, bottom));
        }
        for (int r = r0; r <= r1; ++r) {
            const int y = (r - top + 1) * rowHeight_ - 1;
            lines.append(QLine((c0 - left) * colWidth_, y, right, y));
        }
        p.setPen(QColor(kGridLineColour));
        p.drawLines(lines.constData(), static_cast<int>(lines.size()));
    }

    if (hasFocus()) {
        const QRect current = cellRect(anchor_.y(), anchor_.x());
        if (!current.isEmpty()) {
            p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(current.adjusted(0, 0, -1 - inset, -1 - inset));
        }
    }
}

void CellGridWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void CellGridWidget::scrollContentsBy(int, int) {
    viewport()->update();
}

void CellGridWidget::updateScrollBars() {
    // Scrolling stops once the last row and column are wholly in view.
    const QSize view = viewport()->size();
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
    const QPoint clamped(std::clamp(pos.x(), 0, std::max(0, view.width() - 1)),
                         std::clamp(pos.y(), 0, std::max(0, view.height() - 1)));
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

} // namespace vextil
