#include "art/art_view.h"

#include "art/art_gutter.h"
#include "document/run_on_tracker.h"
#include "editor/editor_buffer.h"
#include "irc/message_limit.h"
#include "irc/same_look.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace vextil::art {

namespace {

// One background pass reads unread lines for about this long, so typing never waits for it.
constexpr int kReadSliceMs = 4;

} // namespace

ArtView::ArtView(editor::EditorBuffer& buffer, const QFont& font, QWidget* parent)
    : QAbstractScrollArea(parent)
    , buffer_(buffer)
    , cache_([&buffer](int line) { return buffer.lineBytes(line); })
    , renderer_(font) {
    setObjectName(QStringLiteral("artView"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Always there, so that the view never shrinks under a cell just scrolled into it.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::PointingHandCursor);
    gutter_ = new ArtGutter(*this);
    cache_.setRunOnSource([&buffer](int line) { return buffer.document().runOns().codesOf(line); });
    cache_.reset(buffer_.lineCount());

    document::Document& doc = buffer_.document();
    connect(&doc, &document::Document::changed, this, [this](const textbuf::Change& c) {
        onLinesChanged(static_cast<int>(c.firstLine), static_cast<int>(c.linesRemoved),
                       static_cast<int>(c.linesAdded));
    });
    connect(&doc, &document::Document::selectionChanged, this, &ArtView::onSelectionChanged);
    reader_.setInterval(0);
    connect(&reader_, &QTimer::timeout, this, &ArtView::readSome);
    settle_.setInterval(0);
    settle_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, &ArtView::settle);
    layoutGutter();
    updateScrollBars();
    updateCaret();
}

ArtView::~ArtView() = default;

const std::vector<qreal>& ArtView::zoomSteps() {
    // Down to an eighth, where 750 columns of wide art fit on one screen.
    static const std::vector<qreal> steps = {0.125, 0.1875, 0.25, 0.375, 0.5, 0.75, 1,
                                             1.25,  1.5,    2,    3,     4,   6,    8};
    return steps;
}

void ArtView::setZoom(qreal zoom) {
    const auto& steps = zoomSteps();
    // The nearest step.
    const auto best = std::min_element(steps.begin(), steps.end(), [zoom](qreal a, qreal b) {
        return std::abs(a - zoom) < std::abs(b - zoom);
    });
    applyZoom(*best);
}

void ArtView::fitWidth() {
    const auto& steps = zoomSteps();
    const int columns = std::max(1, cache_.widest() + 1);
    const qreal base = renderer_.cellSize().width() / renderer_.zoom();
    // Whole pixels a cell, so that the widest line ends inside the view.
    const int cell = viewport()->width() / columns;
    applyZoom(std::clamp(cell / base, steps.front(), steps.back()));
}

void ArtView::applyZoom(qreal zoom) {
    if (zoom == renderer_.zoom())
        return;
    const int top = firstVisibleLine();
    renderer_.setZoom(zoom);
    layoutGutter();
    updateScrollBars();
    verticalScrollBar()->setValue(top * renderer_.cellSize().height());
    ensureVisible(caretLine_, caretColumn_);
    redraw(viewport()->rect());
    gutter_->update();
    Q_EMIT zoomChanged(zoom);
}

void ArtView::zoomIn() {
    const auto& steps = zoomSteps();
    const auto it = std::upper_bound(steps.begin(), steps.end(), renderer_.zoom());
    if (it != steps.end())
        setZoom(*it);
}

void ArtView::zoomOut() {
    const auto& steps = zoomSteps();
    const auto it = std::lower_bound(steps.begin(), steps.end(), renderer_.zoom());
    if (it != steps.begin())
        setZoom(*(it - 1));
}

void ArtView::setScheme(cells::Scheme scheme) {
    renderer_.setScheme(scheme);
    redraw(viewport()->rect());
}

void ArtView::setGrid(bool on) {
    renderer_.setGrid(on);
    redraw(viewport()->rect());
}

void ArtView::setCheck(const irc::LineCheckContext& context) {
    const irc::LineCheckContext& now = cache_.checkContext();
    if (now.nick == context.nick && now.channel == context.channel &&
        now.cp1252Document == context.cp1252Document && now.userLength == context.userLength &&
        now.hostLength == context.hostLength)
        return;
    cache_.setCheck(context, irc::playbackLimit(context.nick, context.channel, context.userLength,
                                                context.hostLength));
    if (isVisible())
        reader_.start();
    redraw(viewport()->rect());
    gutter_->update();
    Q_EMIT marksChanged();
}

int ArtView::firstVisibleLine() const {
    return verticalScrollBar()->value() / renderer_.cellSize().height();
}

int ArtView::shownLineCount() const {
    const int n = cache_.lineCount();
    return cells::shownLineCount(n, n > 0 ? buffer_.lineLength(n - 1) : 0);
}

int ArtView::lastVisibleLine() const {
    const int h = renderer_.cellSize().height();
    const int last = (verticalScrollBar()->value() + viewport()->height() - 1) / h;
    return std::min(last, shownLineCount() - 1);
}

QRect ArtView::cellRect(int line, int column) const {
    const QSize c = renderer_.cellSize();
    return {column * c.width() - horizontalScrollBar()->value(),
            line * c.height() - verticalScrollBar()->value(), c.width(), c.height()};
}

QPoint ArtView::cellAt(QPoint pos) const {
    const QSize c = renderer_.cellSize();
    const int line = (pos.y() + verticalScrollBar()->value()) / c.height();
    const int column = (pos.x() + horizontalScrollBar()->value()) / c.width();
    return {column, line < shownLineCount() && pos.y() >= 0 ? line : -1};
}

namespace {

// Whether two cells are drawn alike: the renderer draws what a client shows (a space's
// foreground only under a line, its bold and italics never, reversed colours as shown), so the
// rows a stroke held and the same rows read back from its writing, which may choose a space's
// hidden colours freely, are not drawn again.
bool drawnAlike(const irc::Cell& a, const irc::Cell& b) {
    return irc::sameLook(a, b);
}

// The columns [first, last) from the first cell drawn differently to the last one; a cell only
// one of the rows has counts as different. Empty when the rows are drawn alike.
std::pair<int, int> differentCells(const irc::Row& a, const irc::Row& b) {
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t first = 0;
    while (first < common && drawnAlike(a[first], b[first]))
        ++first;
    std::size_t last = std::max(a.size(), b.size());
    if (a.size() == b.size())
        while (last > first && drawnAlike(a[last - 1], b[last - 1]))
            --last;
    return {static_cast<int>(first), static_cast<int>(std::max(first, last))};
}

} // namespace

void ArtView::onLinesChanged(int first, int removed, int added) {
    // Nothing is read here: one edit may come as several changes (opening a file first
    // empties the document, an undo may replace a line twice), and the lines are read once,
    // when they are next drawn or checked.
    if (removed == added && isVisible()) {
        // Lines replaced one for one: only the cells that look different are drawn again (a
        // brush move changes a few cells of each line it writes back), weighed against the rows
        // on screen just before the drawing. Drawing whole lines cost more than the rest of a
        // move of the brush of size 9.
        const int to = std::min(first + added - 1, lastVisibleLine());
        for (int i = std::max(first, firstVisibleLine()); i <= to; ++i)
            if (!replaced_.contains(i))
                replaced_.emplace(i, cache_.takeRow(i));
        cache_.splice(first, removed, added);
        // The marks of every line replaced may have changed.
        const int top = std::max(0, cellRect(first, 0).top());
        const int bottom = std::min(gutter_->height(), cellRect(first + added, 0).top());
        if (bottom > top)
            gutter_->update(0, top, gutter_->width(), bottom - top);
    } else {
        // The lines from the first down moved (or are not in view): they are all drawn again.
        replaced_.erase(replaced_.lower_bound(first), replaced_.end());
        cache_.splice(first, removed, added);
        if (removed == added)
            updateLines(first, first + added - 1);
        else
            updateLines(first, first + viewport()->height() / renderer_.cellSize().height() + 1);
    }
    // The outline's columns follow the bytes of its line.
    outlineStale_ = true;
    outlineHeld_ = false;
    postUpdates();
    schedule();
}

void ArtView::showHeld(int line, const irc::Row& row, int firstCol, int lastCol) {
    if (line < 0 || line >= cache_.lineCount())
        return;
    const textbuf::TextDocument::AsHeld asHeld(buffer_.document().text());
    cache_.hold(line, row, firstCol, lastCol);
    // The stroke knows its cells: no rows to weigh against each other. A glyph may reach a
    // little into its neighbours' cells.
    if (isVisible())
        updateCells(line, firstCol - 1, lastCol + 1);
}

void ArtView::outlineHeld(int line, int column) {
    if (outlineStale_ || !isVisible())
        return;
    const Outline now{line, line, column, column + 1, false};
    if (now == outlined_)
        return;
    updateOutline(outlined_);
    updateOutline(now);
    outlined_ = now;
    outlineHeld_ = true;
}

void ArtView::postUpdates() {
    if (updatesPosted_)
        return;
    updatesPosted_ = true;
    // Before the window's next drawing (see eventFilter), or in the next pass when nothing else
    // asked for one.
    QMetaObject::invokeMethod(this, &ArtView::askUpdates, Qt::QueuedConnection);
}

void ArtView::askUpdates() {
    // What a stroke holds back is drawn from its rows here, the rest from the document.
    const textbuf::TextDocument::AsHeld asHeld(buffer_.document().text());
    updatesPosted_ = false;
    std::map<int, std::unique_ptr<cells::ShownLine>> replaced = std::move(replaced_);
    replaced_.clear();
    if (!isVisible())
        return;
    for (auto& [line, was] : replaced)
        if (line < cache_.lineCount())
            updateChangedCells(line, was.get());
    if (outlineStale_) {
        outlineStale_ = false;
        refreshOutline();
    }
}

bool ArtView::eventFilter(QObject* watched, QEvent* event) {
    // The window draws what was asked for until now: the cells that changed are asked for first.
    if (watched == filtered_ && event->type() == QEvent::UpdateRequest && updatesPosted_)
        askUpdates();
    return QAbstractScrollArea::eventFilter(watched, event);
}

void ArtView::updateChangedCells(int line, const cells::ShownLine* was) {
    const cells::ShownLine& now = cache_.drawn(line);
    if (!was || now.dimmed != was->dimmed) {
        const int right =
            (horizontalScrollBar()->value() + viewport()->width()) / renderer_.cellSize().width();
        updateCells(line, 0, right);
        return;
    }
    const auto [first, last] = differentCells(was->row, now.row);
    // A glyph may reach a little into its neighbours' cells.
    if (first < last)
        updateCells(line, first - 1, last);
}

void ArtView::updateCells(int line, int firstCol, int lastCol) {
    // A little of the lines above and below: a glyph may reach into them (an accent above a
    // capital, a descender below), and theirs into this one.
    const int margin = std::max(1, renderer_.cellSize().height() / 4);
    const QRect r = cellRect(line, std::max(0, firstCol))
                        .united(cellRect(line, lastCol))
                        .adjusted(0, -margin, 0, margin);
    const QRect inView = r.intersected(viewport()->rect());
    if (!inView.isEmpty())
        redraw(inView);
}

void ArtView::onSelectionChanged() {
    followCaret_ = true;
    outlineStale_ = true;
    outlineHeld_ = false;
    postUpdates();
    schedule();
}

int ArtView::lastSelectedLine(std::int64_t start, std::int64_t end) const {
    int endLine = buffer_.lineOfByte(end);
    // A selection that ends where a line begins covers none of that line.
    if (end > start && endLine > 0 && end == buffer_.lineStartByte(endLine))
        --endLine;
    return endLine;
}

ArtView::Outline ArtView::outline() {
    const std::int64_t start = buffer_.selStart();
    const std::int64_t end = start + buffer_.selLength();
    Outline o;
    o.first = buffer_.lineOfByte(start);
    o.last = std::max(o.first, lastSelectedLine(start, end));
    // One line of the cache's (while a change is under way the document may have more): the
    // outline's own cells.
    if (o.first == o.last && o.first < cache_.lineCount()) {
        std::tie(o.c0, o.c1) = selectedColumns(o.first, start, end);
        o.wholeLines = false;
    }
    return o;
}

void ArtView::refreshOutline() {
    const Outline now = outline();
    if (now == outlined_)
        return;
    updateOutline(outlined_);
    updateOutline(now);
    outlined_ = now;
}

void ArtView::updateOutline(const Outline& o) {
    // The outline is drawn over the cells, which it leaves as they were drawn.
    const QRegion before = changed_;
    if (o.wholeLines)
        updateLines(o.first, o.last);
    else
        updateCells(o.first, o.c0, o.c1 - 1); // the outline is drawn inside its cells
    overlayOnly_ += changed_.subtracted(before);
    changed_ = before;
}

void ArtView::updateLines(int first, int last) {
    const int h = renderer_.cellSize().height();
    const int top = std::max(0, cellRect(first, 0).top());
    const int bottom = std::min(viewport()->height(), cellRect(last, 0).top() + h);
    if (bottom <= top)
        return;
    redraw(QRect(0, top, viewport()->width(), bottom - top));
    gutter_->update(0, top, gutter_->width(), bottom - top);
}

void ArtView::schedule() {
    if (!settle_.isActive())
        settle_.start();
}

void ArtView::settle() {
    // A hidden view only keeps its line list in step; the rest waits until it is shown.
    if (!isVisible())
        return;
    // The caret's line first: it is read here, and its width may widen the scroll range.
    updateCaret();
    updateScrollBars();
    if (followCaret_)
        ensureVisible(caretLine_, caretColumn_);
    followCaret_ = false;
    if (!cache_.allRead())
        reader_.start();
    Q_EMIT marksChanged();
}

void ArtView::updateCaret() {
    const std::int64_t caret = buffer_.caret();
    const int line = buffer_.lineOfByte(caret);
    const std::int64_t offset = caret - buffer_.lineStartByte(line);
    const int column =
        line < cache_.lineCount()
            ? cells::columnOfByte(cache_.shown(line),
                                  static_cast<std::uint32_t>(std::max<std::int64_t>(0, offset)))
            : 0;
    if (line == caretLine_ && column == caretColumn_)
        return;
    caretLine_ = line;
    caretColumn_ = column;
    Q_EMIT caretMoved();
}

void ArtView::ensureVisible(int line, int column) {
    const QSize c = renderer_.cellSize();
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    const int y = line * c.height();
    if (y < v->value())
        v->setValue(y);
    else if (y + c.height() > v->value() + viewport()->height())
        v->setValue(y + c.height() - viewport()->height());
    const int x = column * c.width();
    if (x < h->value())
        h->setValue(x);
    else if (x + c.width() > h->value() + viewport()->width())
        h->setValue(x + c.width() - viewport()->width());
}

void ArtView::readSome() {
    // Lines in view first, then the rest for the check marks and the width.
    for (int i = firstVisibleLine(); i <= lastVisibleLine(); ++i)
        cache_.width(i);
    QElapsedTimer t;
    t.start();
    const int before = cache_.widest();
    bool done = false;
    while (!done && t.elapsed() < kReadSliceMs)
        done = cache_.readAhead(64);
    if (done)
        reader_.stop();
    if (cache_.widest() != before)
        updateScrollBars();
    gutter_->update();
    Q_EMIT marksChanged();
}

void ArtView::updateScrollBars() {
    const QSize c = renderer_.cellSize();
    const QSize view = viewport()->size();
    // One column more than the widest line: the caret may stand behind the last cell.
    const int width = (cache_.widest() + 1) * c.width();
    const int height = shownLineCount() * c.height();
    horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(c.width());
    verticalScrollBar()->setRange(0, std::max(0, height - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(c.height());
}

void ArtView::layoutGutter() {
    const int w = gutter_->sizeHint().width();
    setViewportMargins(w, 0, 0, 0);
    const QRect vr = viewport()->geometry();
    gutter_->setGeometry(vr.left() - w, vr.top(), w, vr.height());
}

void ArtView::setReference(std::optional<picture::ReferencePicture> reference) {
    reference_ = std::move(reference);
    redraw(viewport()->rect());
}

void ArtView::redraw(const QRect& area) {
    changed_ += area;
    viewport()->update(area);
}

void ArtView::overlayMoved(const QRect& area) {
    overlayOnly_ += area;
}

void ArtView::setDrawAfresh(bool on) {
    drawAfresh_ = on;
}

void ArtView::updateDrawn(const QRegion& region) {
    const qreal dpr = viewport()->devicePixelRatioF();
    const QSize pixels = viewport()->size() * dpr;
    if (drawn_.size() != pixels || drawn_.devicePixelRatioF() != dpr) {
        drawn_ = QImage(pixels, QImage::Format_RGB32);
        drawn_.setDevicePixelRatio(dpr);
        drawnValid_ = QRegion();
    }
    // Under the brush outline, where only the outline moved, the cells are as they were drawn:
    // they are taken from drawn_ rather than drawn again (at size 9 the outline's two squares
    // were most of what a move drew).
    const QRegion kept =
        region.intersected(overlayOnly_).intersected(drawnValid_).subtracted(changed_);
    overlayOnly_ = changed_ = QRegion();
    const QRegion fresh = region.subtracted(kept);
    if (fresh.isEmpty())
        return;
    // One rectangle: drawing under a clip of several takes far longer, and drawing more cells
    // afresh than needed is never wrong.
    const QRect all = fresh.boundingRect();
    QPainter d(&drawn_);
    d.setClipRect(all);
    paintArt(d, all);
    drawnValid_ += all;
}

void ArtView::paintEvent(QPaintEvent* event) {
    // Rows a stroke holds back are drawn as it holds them; nothing here may write them.
    const textbuf::TextDocument::AsHeld asHeld(buffer_.document().text());
    const QSize c = renderer_.cellSize();
    const QRect area = event->rect();
    const int scrolled = verticalScrollBar()->value();
    auto selection = [&](QPainter& p) {
        paintSelection(p, std::max(firstVisibleLine(), (area.top() + scrolled) / c.height()),
                       std::min(lastVisibleLine(), (area.bottom() + scrolled) / c.height()));
    };
    if (drawAfresh_) {
        QPainter p(viewport());
        paintArt(p, area);
        selection(p);
        return;
    }
    const QRegion region = event->region();
    updateDrawn(region);
    const qreal dpr = viewport()->devicePixelRatioF();
    QPainter p(viewport());
    // Opaque cells over what the screen held: copied, not blended.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : region)
        p.drawImage(QRectF(r), drawn_, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    selection(p);
}

void ArtView::paintArt(QPainter& p, const QRect& area) {
    const QSize c = renderer_.cellSize();
    cache_.keepRows(firstVisibleLine() - 64, lastVisibleLine() + 64);
    const std::uint64_t readsBefore = cache_.reads();
    // Only the cells of the area asked for: a brush move asks for a few cells of a few lines.
    // One pass over the whole area, as a glyph may reach into the next cells.
    paintCells(p, area);
    // Below the last line, a canvas of default cells as tall as a terminal, so that a short or
    // new document offers room to paint (painting there grows the document); grey after it.
    const int artBottom = cellRect(shownLineCount(), 0).top();
    const int bottom = cellRect(std::max(shownLineCount(), kCanvasLines), 0).top();
    if (artBottom < bottom && artBottom < viewport()->height())
        p.fillRect(QRect(0, artBottom, viewport()->width(), bottom - artBottom),
                   QColor::fromRgb(renderer_.rgb(irc::Colour{}, false)));
    if (bottom < viewport()->height())
        p.fillRect(QRect(0, bottom, viewport()->width(), viewport()->height() - bottom),
                   QColor::fromRgb(kBeyondLines));
    if (reference_)
        picture::drawReference(p, *reference_, cellRect(0, 0).topLeft(), c);
    // Lines read for the first time here may carry marks the status has not counted yet.
    if (cache_.reads() != readsBefore && !settle_.isActive())
        settle_.start();
}

void ArtView::paintCells(QPainter& p, const QRect& area) {
    const QSize c = renderer_.cellSize();
    const int scrolled = verticalScrollBar()->value();
    const int across = horizontalScrollBar()->value();
    const int first = std::max(firstVisibleLine(), (area.top() + scrolled) / c.height());
    const int last = std::min(lastVisibleLine(), (area.bottom() + scrolled) / c.height());
    if (last < first)
        return;
    // A column more on each side: a glyph may reach a little into its neighbour's cell.
    const int firstCol = std::max(0, (area.left() + across) / c.width() - 1);
    const int cols = (area.right() + across) / c.width() - firstCol + 2;
    std::vector<const cells::ShownLine*> lines;
    lines.reserve(static_cast<std::size_t>(last - first + 1));
    for (int i = first; i <= last; ++i)
        lines.push_back(&cache_.drawn(i));
    renderer_.drawLines(p, cellRect(first, firstCol).topLeft(), lines, firstCol, cols);
}

std::pair<int, int> ArtView::selectedColumns(int line, std::int64_t start, std::int64_t end) {
    const cells::ShownLine& shown = cache_.shown(line);
    const std::int64_t lineStart = buffer_.lineStartByte(line);
    const std::int64_t length = buffer_.lineLength(line);
    auto column = [&](std::int64_t byte) {
        return cells::columnOfByte(shown, static_cast<std::uint32_t>(std::clamp<std::int64_t>(
                                              byte - lineStart, 0, length)));
    };
    const int c0 = column(start);
    const int c1 =
        std::max(c0 + 1, line < buffer_.lineOfByte(end) ? static_cast<int>(shown.row.size()) + 1
                                                        : column(end));
    return {c0, c1};
}

void ArtView::paintSelection(QPainter& p, int first, int last) {
    p.setBrush(Qt::NoBrush);
    // White under a dashed black line shows on every colour.
    auto outlineCells = [&](int line, int c0, int c1) {
        const QRect r = cellRect(line, c0).united(cellRect(line, c1 - 1)).adjusted(0, 0, -1, -1);
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(r);
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawRect(r);
    };
    if (outlineHeld_) {
        // Where a held stroke puts the caret once written.
        if (outlined_.first >= first && outlined_.first <= last)
            outlineCells(outlined_.first, outlined_.c0, outlined_.c1);
        return;
    }
    const std::int64_t start = buffer_.selStart();
    const std::int64_t end = start + buffer_.selLength();
    const int l0 = std::max(first, buffer_.lineOfByte(start));
    const int l1 = std::min(last, lastSelectedLine(start, end));
    for (int line = l0; line <= l1; ++line) {
        const auto [c0, c1] = selectedColumns(line, start, end);
        outlineCells(line, c0, c1);
    }
}

void ArtView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    drawnValid_ = QRegion();
    layoutGutter();
    updateScrollBars();
}

void ArtView::scrollContentsBy(int dx, int dy) {
    // What stays in view moves as it is; only the strip that comes into view is drawn.
    viewport()->scroll(dx, dy);
    // What the cells were drawn as moved with them.
    drawnValid_ = QRegion();
    if (dy)
        gutter_->scroll(0, dy);
}

void ArtView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const QPoint cell = cellAt(event->position().toPoint());
    if (cell.y() < 0)
        return;
    const int line = cell.y();
    const std::uint32_t length = static_cast<std::uint32_t>(buffer_.lineLength(line));
    buffer_.setSelStart(buffer_.lineStartByte(line) +
                        cells::byteOfColumn(cache_.shown(line), cell.x(), length));
}

void ArtView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier))
        return QAbstractScrollArea::wheelEvent(event);
    const int dy = event->angleDelta().y();
    if (dy > 0)
        zoomIn();
    else if (dy < 0)
        zoomOut();
    event->accept();
}

void ArtView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    // Changes made while hidden were not drawn.
    drawnValid_ = QRegion();
    if (filtered_ != window()) {
        if (filtered_)
            filtered_->removeEventFilter(this);
        filtered_ = window();
        filtered_->installEventFilter(this);
    }
    followCaret_ = true;
    schedule();
}

} // namespace vextil::art
