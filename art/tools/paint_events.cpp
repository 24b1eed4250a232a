// The mouse and keys on the view: to the chosen tool, then the tool letters and the toggles'
// keys.
#include "art/art_view.h"
#include "art/tools/colour_palette.h"
#include "art/tools/eyedropper_tool.h"
#include "art/tools/paint_overlay.h"
#include "art/tools/paint_state.h"
#include "art/tools/paint_tools.h"
#include "editor/editor_buffer.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>

namespace vextil::art {

// Mouse events come from the viewport and keys from the view itself; other objects' events pass
// through untouched.
bool PaintTools::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport_)
        return viewportEvent(event);
    if (watched == viewObject_)
        return viewEvent(event);
    return false;
}

bool PaintTools::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
        // The overlay has to cover the whole viewport; the event still goes on, as the view needs
        // it too.
        overlay_->setGeometry(view_.viewport()->rect());
        return false;
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press, so without this case the second of two
    // quick clicks would not paint.
    case QEvent::MouseButtonDblClick:
        return mousePress(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        return mouseMove(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        return mouseRelease(static_cast<QMouseEvent*>(event));
    case QEvent::Leave:
        overlay_->setBrush(std::nullopt);
        return false;
    default:
        return false;
    }
}

bool PaintTools::viewEvent(QEvent* event) {
    // Accepting the override makes Qt deliver the key as an ordinary key press instead of running
    // a shortcut bound to it. That press then arrives here as the next event.
    if (event->type() == QEvent::ShortcutOverride) {
        if (current_->takesKey(*static_cast<QKeyEvent*>(event)))
            event->accept();
        return false;
    }
    if (event->type() == QEvent::KeyPress)
        return keyPress(static_cast<QKeyEvent*>(event));
    return false;
}

// The button is passed in because a move event's own button() is NoButton; moves and releases give
// the one remembered from the press.
ToolMouse PaintTools::mouseAt(const QMouseEvent& event, Qt::MouseButton button) const {
    const QPoint p = event.position().toPoint();
    return {p, state_->posAt(p), button};
}

bool PaintTools::mousePress(QMouseEvent* event) {
    const Qt::MouseButton b = event->button();
    if (b != Qt::LeftButton && b != Qt::RightButton)
        return false;
    // The eyedropper in any tool: Alt+click, or Ctrl+click where the window manager takes Alt
    // (Alt+drag moves windows on many desktops).
    if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) {
        // Returns before button_ is set, so dragging on after the pick does not paint with the
        // current tool.
        takeColours(*state_, mouseAt(*event, b).cell);
        return true;
    }
    button_ = b;
    return current_->mousePressed(mouseAt(*event, b));
}

bool PaintTools::mouseMove(QMouseEvent* event) {
    // A brush drag reads the lines it paints as they are, around the rows it holds back.
    const textbuf::TextDocument::AsHeld asHeld(view_.buffer().document().text());
    // Must run while asHeld is in scope, or the tool's reads would have the held rows written at
    // every move.
    return current_->mouseMoved(mouseAt(*event, button_));
}

bool PaintTools::mouseRelease(QMouseEvent* event) {
    // During a stroke the release of another button is swallowed, so it cannot end the stroke;
    // with no stroke under way it goes to the view.
    if (event->button() != button_)
        return button_ != Qt::NoButton;
    const bool used = current_->mouseReleased(mouseAt(*event, button_));
    // Cleared after the tool has had the release, which still carries the button.
    button_ = Qt::NoButton;
    return used;
}

bool PaintTools::keyPress(QKeyEvent* event) {
    // The tool comes first, so one that takes typing gets a letter before it can choose another
    // tool.
    if (current_->keyPressed(*event))
        return true;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Shift is let through, as Shift+M has a meaning of its own below.
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Tool letters win: a tool given G, X, M or a bracket as its key would hide that toggle.
    return toolKey(event) || toggleKey(event);
}

bool PaintTools::toolKey(QKeyEvent* event) {
    for (const std::unique_ptr<AbstractTool>& tool : tools_) {
        // The letter comes from the tool's own description, so a tool added to tools_ needs no
        // case here.
        if (tool->info().key != event->key())
            continue;
        // A tool the document cannot use keeps its letter, which then does nothing.
        if (toolActions_.at(tool->id())->isEnabled())
            setTool(tool->id());
        return true;
    }
    return false;
}

bool PaintTools::toggleKey(QKeyEvent* event) {
    const PaintToggles& t = state_->toggles();
    switch (event->key()) {
    case Qt::Key_G:
        t.filled->toggle();
        return true;
    case Qt::Key_X:
        colours_->swap();
        return true;
    case Qt::Key_BracketLeft:
        // The step is a direction, -1 for the next smaller size and 1 for the next larger;
        // nextBrushSize picks the size.
        setBrushSize(paint::nextBrushSize(brushSize(), -1));
        return true;
    case Qt::Key_BracketRight:
        setBrushSize(paint::nextBrushSize(brushSize(), 1));
        return true;
    // M alone toggles mirrorColumns, with Shift mirrorLines.
    case Qt::Key_M:
        (event->modifiers() & Qt::ShiftModifier ? t.mirrorLines : t.mirrorColumns)->toggle();
        return true;
    default:
        return false;
    }
}

} // namespace vextil::art
