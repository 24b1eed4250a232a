/*
 * Keeps one stroke's changed rows out of the document for up to a frame while the view already
 * shows them. hold takes the fresh cells and starts the timer; the timer, the text's hold-back
 * callback, a foreign event or another stroke then leads to write, which flushes the stroke.
 * stroke_ tells whether something is held, and it does not own the stroke, which must therefore
 * outlive the holding.
 */
#include "art/tools/held_stroke.h"

#include "art/art_view.h"
#include "art/tools/stroke.h"
#include "editor/editor_buffer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace vextil::art {

HeldStroke::HeldStroke(QWidget& window, ArtView& view, editor::EditorBuffer& buffer)
    : window_(&window)
    , view_(view)
    , buffer_(buffer) {
    frame_.setSingleShot(true);
    frame_.setInterval(kFrameMs);
    connect(&frame_, &QTimer::timeout, this, &HeldStroke::write);
    // Watches only while rows are held (eventFilter), but stays: putting it in and taking it
    // out at every frame cost more than the watching.
    QCoreApplication::instance()->installEventFilter(this);
}

HeldStroke::~HeldStroke() {
    forgetWritten();
    write();
}

bool HeldStroke::hold(Stroke& stroke, std::function<void()> written) {
    if (stroke_ && stroke_ != &stroke)
        write();
    paint::Canvas& canvas = stroke.canvas();
    if (!canvas.freshCanWait())
        return false;
    const std::vector<paint::Canvas::Fresh> fresh = canvas.takeFresh();
    for (const paint::Canvas::Fresh& f : fresh)
        view_.showHeld(f.line, canvas.row(f.line), f.firstColumn, f.lastColumn);
    // Nothing changed and nothing is held, so no timer or callback is needed.
    if (!stroke_ && fresh.empty())
        return true;
    written_ = std::move(written);
    // The timer starts with the first hold only; later moves do not put the writing off.
    if (!stroke_) {
        stroke_ = &stroke;
        buffer_.document().text().holdBack([this] { write(); });
        frame_.start();
    }
    return true;
}

void HeldStroke::release() {
    stroke_ = nullptr;
    frame_.stop();
    buffer_.document().text().holdBack({});
}

void HeldStroke::write() {
    if (!stroke_)
        return;
    Stroke* stroke = stroke_;
    const std::function<void()> written = std::exchange(written_, nullptr);
    // Released before the flush, because the flush edits the text and could call back into write;
    // with stroke_ already null such a call returns at once.
    release();
    stroke->flush();
    if (written)
        written();
}

bool HeldStroke::ownEvent(QObject* watched, const QEvent* event) const {
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::Expose:
    case QEvent::MetaCall:
    case QEvent::Timer:
        break;
    default:
        return false;
    }
    // The pointer clears itself when the window is destroyed; from then on no event counts as its
    // own.
    if (!window_)
        return false;
    if (watched->isWidgetType())
        return static_cast<QWidget*>(watched)->window() == window_;
    return watched->isWindowType() && watched == window_->windowHandle();
}

bool HeldStroke::eventFilter(QObject* watched, QEvent* event) {
    if (stroke_ && !ownEvent(watched, event))
        write();
    // The event is only observed and goes on to its receiver.
    return false;
}

} // namespace vextil::art
