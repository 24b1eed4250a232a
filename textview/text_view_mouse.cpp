/*
 * Handles selecting with the mouse, dragging text out, and dropping text or files in. A left press
 * either begins a selection (selecting_) or, inside an existing one, waits to see whether a drag
 * follows (mayDrag_), and the move and release handlers act on these flags. Double and triple
 * clicks select a word or line, which unitAnchorStart_ and unitAnchorEnd_ keep as the fixed part
 * while the selection grows. dropCaret_ is the place a drop would go, or -1.
 */
#include "textview/text_view.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMetaMethod>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleHints>

#include <tuple>

namespace vextil::textview {

void TextView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    const std::int64_t at = positionAt(e->position().toPoint());
    pressPoint_ = e->position().toPoint();
    // Qt reports a third click as an ordinary press, so it is known by the running timer and by
    // being close to the double click.
    if (tripleClick_.isActive() &&
        (pressPoint_ - doubleClickPoint_).manhattanLength() < QApplication::startDragDistance()) {
        tripleClick_.stop();
        selectUnitAt(at, Unit::Line);
        selecting_ = true;
        return;
    }
    // The end is exclusive, so a press right behind the selection places the caret at once.
    const bool inSelection = hasSelection() && at >= selectionStart() && at < selectionEnd();
    if (inSelection && !(e->modifiers() & Qt::ShiftModifier)) {
        mayDrag_ = true; // a click without a move puts the caret there on release
        return;
    }
    dragUnit_ = Unit::Char;
    moveTo(at, e->modifiers() & Qt::ShiftModifier);
    selecting_ = true;
}

void TextView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(e);
        return;
    }
    doubleClickPoint_ = e->position().toPoint();
    tripleClick_.start(QApplication::doubleClickInterval(), this);
    // The release that follows must not take this for a click inside the selection and drop the
    // word.
    mayDrag_ = false;
    selectUnitAt(positionAt(doubleClickPoint_), Unit::Word);
    selecting_ = true;
}

// A line comes without its break, and a character is an empty range. At the end of the document
// the class is -1, which matches nothing, so a word there is empty too.
std::pair<std::int64_t, std::int64_t> TextView::unitRange(std::int64_t pos, Unit unit) const {
    if (unit == Unit::Line) {
        const std::int64_t line = doc_.lineOf(pos);
        return {doc_.lineStart(line), doc_.lineEnd(line)};
    }
    if (unit == Unit::Char)
        return {pos, pos};
    // The run of word characters, punctuation or spaces under the pointer.
    const int cls = pos < doc_.size() ? charClass(pos) : -1;
    std::int64_t a = pos;
    std::int64_t b = pos;
    int steps = 0;
    // The count runs on into the second loop, whose higher limit leaves it at least 4096 steps of
    // its own.
    while (b < doc_.size() && charClass(b) == cls && ++steps < 4096)
        b = doc_.nextPosition(b);
    while (a > 0 && charClass(doc_.previousPosition(a)) == cls && ++steps < 8192)
        a = doc_.previousPosition(a);
    return {a, b};
}

void TextView::selectUnitAt(std::int64_t pos, Unit unit) {
    dragUnit_ = unit;
    std::tie(unitAnchorStart_, unitAnchorEnd_) = unitRange(pos, unit);
    setSelection(unitAnchorStart_, unitAnchorEnd_);
    desiredColumn_ = -1;
    ensureCaretVisible();
}

void TextView::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton))
        return;
    const QPoint p = e->position().toPoint();
    if (mayDrag_) {
        if ((p - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
            // Cleared first, because the drag runs an event loop of its own before startDrag
            // returns.
            mayDrag_ = false;
            startDrag();
        }
        return;
    }
    if (!selecting_)
        return;
    const std::int64_t at = positionAt(p);
    if (dragUnit_ == Unit::Char) {
        setSelection(anchor(), at);
    } else {
        // Word and line selections grow by whole words or lines, keeping the first one.
        const auto [a, b] = unitRange(at, dragUnit_);
        // With 10 to 15 as the first word, a pointer in the word 2 to 6 selects from 15 back to 2,
        // and one in 20 to 25 selects 10 to 25. The anchor changes sides so that the first word
        // stays selected.
        if (a < unitAnchorStart_)
            setSelection(unitAnchorEnd_, a);
        else
            setSelection(unitAnchorStart_, std::max(b, unitAnchorEnd_));
    }
    ensureCaretVisible();
}

void TextView::mouseReleaseEvent(QMouseEvent* e) {
    // The flag still being set means no drag began, so this was a click inside the selection.
    if (e->button() == Qt::LeftButton && mayDrag_) {
        mayDrag_ = false;
        moveTo(positionAt(e->position().toPoint()), false);
    }
    // On X11 a selection made with the mouse is offered to middle-click pastes elsewhere.
    if (e->button() == Qt::LeftButton && selecting_ && hasSelection() &&
        QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setMimeData(createMimeDataFromSelection(),
                                                  QClipboard::Selection);
    // Cleared only after the check above, which needs it to tell a finished selection from other
    // releases.
    selecting_ = false;
    if (e->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
        !readOnly_) {
        // The paste goes where the pointer is, not where the caret was.
        setCaret(positionAt(e->position().toPoint()));
        const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Selection);
        if (data && canInsertFromMimeData(data))
            insertFromMimeData(data);
    }
}

void TextView::startDrag() {
    auto* drag = new QDrag(this);
    drag->setMimeData(createMimeDataFromSelection());
    // Read before exec, as a drop inside the view can change the selection while the drag runs.
    const std::int64_t start = selectionStart();
    const std::int64_t end = selectionEnd();
    const Qt::DropActions actions = readOnly_ ? Qt::CopyAction : Qt::CopyAction | Qt::MoveAction;
    const Qt::DropAction done = drag->exec(actions, Qt::MoveAction);
    // A move into another program takes the text away here; a move within the view was done
    // by its drop.
    if (done == Qt::MoveAction && drag->target() != viewport() && drag->target() != this &&
        !readOnly_) {
        doc_.replace(start, end - start, {});
    }
}

namespace {

// The first local file of a drop, or nothing.
QString droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

} // namespace

void TextView::dragEnterEvent(QDragEnterEvent* e) {
    const QMimeData* data = e->mimeData();
    // A file is welcome in a read-only view as well, since it is not inserted into the text.
    if (!droppedFile(data).isEmpty() || (!readOnly_ && canInsertFromMimeData(data)))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TextView::dragMoveEvent(QDragMoveEvent* e) {
    if (!droppedFile(e->mimeData()).isEmpty()) {
        e->acceptProposedAction();
        return;
    }
    dropCaret_ = positionAt(e->position().toPoint());
    viewport()->update();
    e->acceptProposedAction();
}

void TextView::dragLeaveEvent(QDragLeaveEvent*) {
    dropCaret_ = -1;
    viewport()->update();
}

void TextView::dropEvent(QDropEvent* e) {
    dropCaret_ = -1;
    const QMimeData* data = e->mimeData();
    // A file is opened, not pasted as its name.
    if (const QString path = droppedFile(data); !path.isEmpty()) {
        e->acceptProposedAction();
        // Queued, so the drop is finished before a receiver starts to open the file. The path is
        // copied into the call, which Qt discards if the view is gone by then.
        QMetaObject::invokeMethod(
            this, [this, path] { Q_EMIT fileDropped(path); }, Qt::QueuedConnection);
        return;
    }
    if (readOnly_ || !canInsertFromMimeData(data)) {
        e->ignore();
        return;
    }
    std::int64_t at = positionAt(e->position().toPoint());
    const bool moveHere = e->source() == this && e->dropAction() == Qt::MoveAction;
    if (e->source() == this && at >= selectionStart() && at <= selectionEnd()) {
        e->ignore(); // onto itself: nothing changes
        return;
    }
    // Removal and insertion form one step, so a move is undone as a whole.
    doc_.beginStep();
    if (moveHere) {
        const std::int64_t start = selectionStart();
        const std::int64_t length = selectionEnd() - start;
        doc_.replace(start, length, {});
        // The text behind the removed part has moved up. With 10 to 14 selected and a drop at 20,
        // the text goes in at 16; a drop before the selection needs no change.
        if (at > start)
            at -= length;
    }
    setCaret(at);
    insertFromMimeData(data);
    doc_.endStep();
    e->setDropAction(moveHere ? Qt::MoveAction : Qt::CopyAction);
    e->accept();
    setFocus(Qt::MouseFocusReason);
}

} // namespace vextil::textview
