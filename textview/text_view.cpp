/*
 * Turns a document's text, caret and selection into scroll ranges, repaints and signals, and turns
 * commands given to the view into edits of that document. Positions are bytes while the scroll
 * bars count lines and columns, so a place on screen is found by subtracting the bars' values and
 * scaling by the cell size. An edit goes to the document first; its signals then reach
 * onDocumentChanged() and selectionMoved(), which repaint the lines concerned. User commands check
 * for read-only themselves, and pasted text must also pass admitEdit().
 */
#include "textview/text_view.h"

#include "document/capacity.h"
#include "textbuf/shown_text.h"
#include "textview/text_view_accessible.h"
#include "ui/art_font.h"
#include "ui/dialogs.h"
#include "ui/memory_guard.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QStyleHints>
#include <QtMath>

#include <algorithm>

namespace vextil::textview {

namespace {

// As Qt's text boxes leave around their text.
constexpr int kMargin = 4;

} // namespace

TextView::TextView(document::Document& document, QWidget* parent)
    : QAbstractScrollArea(parent)
    , document_(document)
    , doc_(document.text()) {
    installTextViewAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Drops and clicks land on the viewport, as in Qt's own text boxes.
    viewport()->setAcceptDrops(true);
    // Focus given to the viewport goes to the view, where the key and focus handlers are.
    viewport()->setFocusProxy(this);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The bars are always on, so a new range never shows or hides one. The scroll area lays its
    // children out again after every range change all the same, which repaints the frame and
    // both bars: most of opening a document went to it.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        disconnect(bar, &QScrollBar::rangeChanged, this, nullptr);
    setFont(ui::artFont());

    // White, and the selection stays highlighted while a colour box has the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    setPalette(pal);

    connect(&document_, &document::Document::changed, this, &TextView::onDocumentChanged);
    connect(&document_, &document::Document::caretFollowed, this, &TextView::cursorPositionChanged);
    connect(&document_, &document::Document::selectionSet, this, &TextView::selectionMoved);
    updateMetrics();
}

TextView::~TextView() = default;

// Everything measured from the font is renewed together. The width of 'M' serves for every cell,
// and cell width and line height are at least 1 because other methods divide by them. Cached glyph
// numbers belong to one font, so they go with the old one, and the scroll ranges follow from how
// many cells now fit.
void TextView::updateMetrics() {
    const QFontMetricsF fm(font());
    cellWidth_ = std::max<qreal>(1, fm.horizontalAdvance(QLatin1Char('M')));
    lineHeight_ = std::max(1, qCeil(fm.height()));
    ascent_ = qCeil(fm.ascent());
    rawFont_ = QRawFont::fromFont(font());
    glyphs_.clear();
    updateScrollBars();
    viewport()->update();
}

// Counts whole lines only: a viewport 200 high with lines of 16 gives (200 - 4) / 16, so 12. It
// never falls below 1, which keeps page steps and scrolling meaningful in a tiny view.
int TextView::visibleLines() const {
    return std::max(1, (viewport()->height() - kMargin) / lineHeight());
}

int TextView::visibleColumns() const {
    return std::max(1, static_cast<int>((viewport()->width() - kMargin) / cellWidth()));
}

void TextView::updateScrollBars() {
    QScrollBar* v = verticalScrollBar();
    const std::int64_t lines = doc_.lineCount();
    // The value is the top line, so 100 lines with 12 in sight scroll from 0 to 88, where the last
    // line sits at the bottom.
    v->setRange(0, static_cast<int>(std::max<std::int64_t>(0, lines - visibleLines())));
    v->setPageStep(visibleLines());
    v->setSingleStep(1);
    QScrollBar* h = horizontalScrollBar();
    // One column more than the widest line, for the caret behind its end.
    const std::int64_t columns = doc_.widestLine() + 1;
    const std::int64_t maxColumn = std::max<std::int64_t>(0, columns - visibleColumns());
    h->setRange(0, static_cast<int>(std::min<std::int64_t>(maxColumn, INT_MAX)));
    h->setPageStep(visibleColumns());
    h->setSingleStep(1);
}

void TextView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
}

void TextView::changeEvent(QEvent* e) {
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        updateMetrics();
}

// Places on screen are worked out from the bars' values, so a scroll needs no more than a repaint.
void TextView::scrollContentsBy(int, int) {
    viewport()->update();
}

void TextView::updateLines(std::int64_t first, std::int64_t last) {
    // Only the lines that changed are drawn again: drawing text is most of a key's cost.
    const std::int64_t top = verticalScrollBar()->value();
    const std::int64_t from = std::max(first, top) - top;
    const std::int64_t to = std::min<std::int64_t>(last, top + visibleLines() + 1) - top;
    // Nothing is left when the lines lie wholly above or below what is in sight.
    if (to < from)
        return;
    const int y = kMargin + static_cast<int>(from) * lineHeight();
    // Down to the viewport's edge, so that rows left empty by a shorter document are cleared too.
    const int height = last == kToBottom ? viewport()->height() - y
                                         : static_cast<int>(to - from + 1) * lineHeight();
    viewport()->update(QRect(0, y, viewport()->width(), height));
}

// When as many lines came as went, those below stay where they are: with firstLine 10 and two
// lines both added and removed, only 10 to 12 are redrawn.
void TextView::onDocumentChanged(const textbuf::Change& c) {
    // The document moved the caret along already; its own notice follows this one.
    desiredColumn_ = -1;
    // Comes before the repaint, because a smaller range can pull the top line back, and
    // updateLines() reads it.
    updateScrollBars();
    // Lines that moved up or down are drawn again from the first changed one on.
    updateLines(c.firstLine,
                c.linesAdded == c.linesRemoved ? c.firstLine + c.linesAdded : kToBottom);
    notifyAccessibleChange(this, c);
}

// The document already holds the new selection when this runs, so the old values come as arguments
// and serve to send only the signals that apply. The caret is turned on and its blink restarted,
// so that it stays visible while it moves.
void TextView::selectionMoved(std::int64_t oldStart, std::int64_t oldEnd, std::int64_t oldPos) {
    caretShown_ = true;
    if (hasFocus())
        blink_.start(QApplication::cursorFlashTime() / 2, this);
    // The lines the caret and the selection were drawn on, and those they are on now.
    const std::int64_t first = doc_.lineOf(std::min(selectionStart(), position()));
    const std::int64_t last = doc_.lineOf(std::max(selectionEnd(), position()));
    updateLines(std::min(first, shownFrom_), std::max(last, shownTo_));
    shownFrom_ = first;
    shownTo_ = last;
    if (oldPos != position())
        Q_EMIT cursorPositionChanged();
    if (oldStart != selectionStart() || oldEnd != selectionEnd()) {
        Q_EMIT selectionChanged();
        notifyAccessibleSelection(this);
    }
    if (oldPos != position())
        notifyAccessibleCaret();
}

// The anchor may lie behind the caret, so the two ends are passed on in either order.
void TextView::replaceSelection(std::string_view bytes, textbuf::EditKind kind) {
    replaceRange(anchor(), position(), bytes, kind);
}

// Does not ask admitEdit(): a caller that adds bytes does so first, as insertFromMimeData() does.
// Only this view scrolls to the caret.
void TextView::replaceRange(std::int64_t from, std::int64_t to, std::string_view bytes,
                            textbuf::EditKind kind) {
    document_.replaceRange(from, to, bytes, kind);
    ensureCaretVisible();
}

TextView::Cursor TextView::textCursor() const {
    Cursor c(&doc_);
    // The anchor goes first, since this call moves both ends; the next one then moves the caret
    // alone.
    c.setPosition(anchor());
    c.setPosition(position(), Cursor::KeepAnchor);
    return c;
}

bool TextView::Cursor::movePosition(MoveOperation op, MoveMode mode) {
    if (!doc_)
        return false;
    // The line is that of the caret end, not of the anchor. With KeepAnchor the move extends the
    // selection.
    const std::int64_t line = doc_->lineOf(pos_);
    const std::int64_t to = op == Start          ? 0
                            : op == End          ? doc_->size()
                            : op == StartOfBlock ? doc_->lineStart(line)
                                                 : doc_->lineEnd(line);
    setPosition(to, mode);
    return true;
}

QRect TextView::cursorRectAt(std::int64_t pos) const {
    const std::int64_t line = doc_.lineOf(pos);
    const std::int64_t column = doc_.columnOf(pos);
    const qreal x = kMargin + (column - horizontalScrollBar()->value()) * cellWidth();
    const qreal y = kMargin + (line - verticalScrollBar()->value()) * lineHeight();
    return QRect(qFloor(x), qFloor(y), 1, lineHeight());
}

std::int64_t TextView::positionAt(QPoint p) const {
    const std::int64_t row = qFloor(qreal(p.y() - kMargin) / lineHeight());
    const std::int64_t line =
        std::clamp<std::int64_t>(verticalScrollBar()->value() + row, 0, doc_.lineCount() - 1);
    // Rounded to the nearest cell edge, so a click on the right half of a character lands behind
    // it: with cells of 8, x = 50 gives 46 / 8 = 5.75, so column 6.
    const std::int64_t column =
        horizontalScrollBar()->value() + qRound(qreal(p.x() - kMargin) / cellWidth());
    return doc_.positionAt(line, std::max<std::int64_t>(0, column));
}

void TextView::ensureCaretVisible() {
    const std::int64_t line = doc_.lineOf(position());
    QScrollBar* v = verticalScrollBar();
    if (line < v->value())
        v->setValue(static_cast<int>(line));
    else if (line >= v->value() + visibleLines())
        v->setValue(static_cast<int>(line - visibleLines() + 1));
    const std::int64_t column = doc_.columnOf(position());
    QScrollBar* h = horizontalScrollBar();
    if (column < h->value())
        h->setValue(static_cast<int>(column));
    else if (column >= h->value() + visibleColumns())
        h->setValue(static_cast<int>(column - visibleColumns() + 1));
}

bool TextView::admitEdit(std::int64_t removed, std::int64_t added) {
    if (document_.admitsEdit(removed, added))
        return true;
    ui::inform(this, QString::fromLatin1(document::capacity::kTooLargeMessage),
               ui::Icon::Exclamation);
    return false;
}

QString TextView::toPlainText() const {
    return textbuf::shownText(doc_.text(), doc_.format());
}

void TextView::setPlainText(const QString& shown) {
    doc_.setText(textbuf::bytesFromShown(shown, doc_.format()));
    setCaret(0);
    ensureCaretVisible();
}

// Stops input methods and the user's commands, which test the flag themselves. Calls from the
// program, such as setPlainText() and replaceSelection(), still change the text.
void TextView::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    viewport()->setCursor(readOnly ? Qt::ArrowCursor : Qt::IBeamCursor);
    viewport()->update();
}

void TextView::undo() {
    if (readOnly_)
        return;
    if (document_.undo())
        ensureCaretVisible();
}

void TextView::redo() {
    if (readOnly_)
        return;
    if (document_.redo())
        ensureCaretVisible();
}

void TextView::copy() {
    // The clipboard takes ownership of the data. Without a selection it keeps what it had.
    if (hasSelection())
        QGuiApplication::clipboard()->setMimeData(createMimeDataFromSelection());
}

void TextView::cut() {
    if (readOnly_ || !hasSelection())
        return;
    // Must come before the replacement, which removes the bytes to be copied.
    copy();
    replaceSelection({});
}

void TextView::paste() {
    if (readOnly_)
        return;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Both calls are virtual, so a subclass can take other kinds of data and paste() follows.
    if (data && canInsertFromMimeData(data))
        insertFromMimeData(data);
}

void TextView::selectAll() {
    setSelection(0, doc_.size());
}

void TextView::deleteSelection() {
    if (!readOnly_ && hasSelection())
        replaceSelection({});
}

QMimeData* TextView::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(textbuf::textForOutside(selectedBytes(), doc_.format().encoding));
    return data;
}

bool TextView::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

void TextView::insertFromMimeData(const QMimeData* source) {
    // Tested here as well, since a subclass may accept data that holds no text.
    if (!source->hasText())
        return;
    // A clipboard may hold more than there is memory for as document bytes.
    ui::guardMemory(this, [&] {
        // Converted before the check, because the capacity counts document bytes, and their number
        // is known only once the text is in the document's encoding and line breaks.
        const std::string bytes = textbuf::bytesFromOutside(source->text(), doc_.format());
        if (admitEdit(selectionBytes(), static_cast<std::int64_t>(bytes.size())))
            replaceSelection(bytes); // a paste is a step of its own
    });
}

// The enabled states are those of this moment, so a menu is made anew for each use. It is a child
// of the view and lives as long unless the caller deletes it sooner.
QMenu* TextView::createStandardContextMenu() {
    auto* menu = new QMenu(this);
    auto add = [&](const QString& text, QKeySequence::StandardKey key, bool enabled,
                   void (TextView::*slot)()) {
        QString label = text;
        const QKeySequence seq(key);
        // Text behind a tab is only shown in the shortcut column; the action gets no shortcut of
        // its own that could compete with the view's key handling. Delete passes UnknownKey and so
        // shows none.
        if (!seq.isEmpty())
            label += QLatin1Char('\t') + seq.toString(QKeySequence::NativeText);
        QAction* a = menu->addAction(label, this, slot);
        a->setEnabled(enabled);
        // The name leaves out the shortcut text, so an action can be found by its label whatever
        // the platform's keys.
        a->setObjectName(text);
    };
    const bool editable = !readOnly_;
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    add(tr("&Undo"), QKeySequence::Undo, editable && doc_.canUndo(), &TextView::undo);
    add(tr("&Redo"), QKeySequence::Redo, editable && doc_.canRedo(), &TextView::redo);
    menu->addSeparator();
    add(tr("Cu&t"), QKeySequence::Cut, editable && hasSelection(), &TextView::cut);
    add(tr("&Copy"), QKeySequence::Copy, hasSelection(), &TextView::copy);
    add(tr("&Paste"), QKeySequence::Paste, editable && clip && canInsertFromMimeData(clip),
        &TextView::paste);
    add(tr("&Delete"), QKeySequence::UnknownKey, editable && hasSelection(),
        &TextView::deleteSelection);
    menu->addSeparator();
    add(tr("Select &All"), QKeySequence::SelectAll, doc_.size() > 0, &TextView::selectAll);
    return menu;
}

void TextView::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    // popup() returns at once, so the menu has to outlive this method and delete itself when
    // closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void TextView::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    // The last blink may have left the caret hidden; this shows it at once and not a tick later.
    caretShown_ = true;
    blink_.start(QApplication::cursorFlashTime() / 2, this);
    viewport()->update();
}

void TextView::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    blink_.stop();
    viewport()->update();
}

bool TextView::focusNextPrevChild(bool next) {
    // Tab types a tab while the text can be edited, as in Qt's own text boxes.
    if (!readOnly_)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TextView::notifyAccessibleCaret() const {
    // Without an assistive client the offset, which must be converted from bytes, is not worked
    // out at all.
    if (!QAccessible::isActive())
        return;
    QAccessibleTextCursorEvent e(const_cast<TextView*>(this),
                                 static_cast<int>(doc_.textOffset(position())));
    QAccessible::updateAccessibility(&e);
}

void TextView::timerEvent(QTimerEvent* e) {
    if (e->timerId() == blink_.timerId()) {
        caretShown_ = !caretShown_;
        // Only the caret's rectangle, widened by a pixel on both sides, is redrawn on a blink.
        viewport()->update(cursorRect().adjusted(-1, 0, 1, 0));
    } else if (e->timerId() == tripleClick_.timerId()) {
        // A basic timer repeats, so stopping it at its first tick makes it run once.
        tripleClick_.stop();
    } else {
        QAbstractScrollArea::timerEvent(e);
    }
}

// Each connection ends with the view, which is its receiver or context. Call it once per view: a
// second call would connect everything again and show the refusal message twice.
void answerNoticesIn(TextView& view) {
    document::Document& doc = view.shownDocument();
    QObject::connect(&doc, &document::Document::focusRequested, &view,
                     [&view] { view.setFocus(Qt::OtherFocusReason); });
    QObject::connect(&doc, &document::Document::caretRevealRequested, &view,
                     &TextView::ensureCaretVisible);
    QObject::connect(&doc, &document::Document::tooLargeRefused, &view, [&view] {
        ui::inform(&view, QString::fromLatin1(document::capacity::kTooLargeMessage),
                   ui::Icon::Exclamation);
    });
}

} // namespace vextil::textview
