// The tools' mouse handling: strokes, shapes, fill, eyedropper and selection.
#include "art/art_view.h"
#include "art/tools/char_palette.h"
#include "art/tools/colour_palette.h"
#include "art/tools/paint_overlay.h"
#include "art/tools/paint_tools.h"
#include "editor/editor_buffer.h"

#include <QMouseEvent>

#include <algorithm>

namespace vextil::art {

// The returned edit holds its own copy of the colour, so a later change in the palette cannot
// reach an edit already made. Erasing ignores the old cell and gives a default one.
paint::CellEdit PaintTools::brushEdit(bool erase) const {
    if (erase)
        return [](const irc::Cell&) { return irc::Cell{}; };
    const irc::Colour bg = colours_->background();
    return [bg](const irc::Cell& before) { return paint::withBackground(before, bg); };
}

// The shape between the pressed cell and `to`. Press and move put it in the preview and release
// paints it, so both come from the same computation. Any tool but the rectangle gets a line.
std::vector<paint::Pos> PaintTools::shapePlaces(paint::Pos to) const {
    if (tool_ == Tool::Rectangle)
        return paint::rectanglePlaces(anchor_, to, brushSize_, filledShapes());
    return paint::brushLine(anchor_, to, brushSize_);
}

// Reads through a stroke that is never flushed, so the document stays as it is. A reversed cell
// has its two colours exchanged: fg 4 and bg 1 with reverse give foreground 1 and background 4,
// the colours as seen.
void PaintTools::eyedrop(paint::Pos p) {
    Stroke look(buffer_, charset_);
    const irc::Cell c = look.canvas().cell(p);
    colours_->setForeground(c.reverse ? c.bg : c.fg);
    colours_->setBackground(c.reverse ? c.fg : c.bg);
    // A blank is remembered as picked too, but it does not enter the palette's used characters.
    pickedChar_ = c.ch;
    if (c.ch != U' ')
        chars_->noteUsed(c.ch);
    showMessage(QStringLiteral("Took colour %1 on %2")
                    .arg(colourName(colours_->foreground()), colourName(colours_->background())));
}

void PaintTools::fill(paint::Pos p, bool erase) {
    std::unique_ptr<Stroke> s = newStroke();
    // Beside the lines and below the last one are blank cells as well: the region reaches the
    // click, and painting it grows the lines as the brush does.
    const int width = std::max({1, view_.cache().widest(), p.column + 1});
    const int lines = std::max(view_.shownLineCount(), p.line + 1);
    // The region is settled in full before the first cell is painted, so painted cells cannot
    // change what belongs to it.
    const std::vector<paint::Pos> region = paint::fillRegion(s->canvas(), p, width, lines);
    s->painter().put(region, brushEdit(erase));
    endStroke(*s, p);
}

// Needs stroke_ to be set: mousePress starts it and mouseMove checks it. Each call flushes, so the
// stamps of a drag are written as it goes.
void PaintTools::stampAt(paint::Pos p) {
    if (!stamp_) {
        showMessage(QStringLiteral("Choose Canvas > Brush from Selection first."));
        return;
    }
    paint::stampBlock(stroke_->canvas(), *stamp_, p);
    flushAt(*stroke_, p);
}

// A pasted block waiting on the mouse takes the press first. That branch does not set selecting_,
// so the rest of the drag does not stretch the new selection.
void PaintTools::selectPress(paint::Pos p) {
    if (overlay_->floating) {
        // Placing the pasted block.
        std::unique_ptr<Stroke> s = newStroke(false);
        paint::placeBlock(s->canvas(), *overlay_->floating, p);
        endStroke(*s, p);
        // The size is read from the floating block, so this has to come before the reset.
        setSelection(paint::CellRect{p, overlay_->floating->width(), overlay_->floating->height()});
        overlay_->floating.reset();
        overlay_->update();
        return;
    }
    anchor_ = p;
    selecting_ = true;
    setSelection(paint::CellRect::spanning(p, p));
}

// True means that the tool used the event; false leaves it to the view.
bool PaintTools::mousePress(QMouseEvent* event) {
    // The eyedropper in any tool: Alt+click, or Ctrl+click where the window manager takes Alt
    // (Alt+drag moves windows on many desktops).
    const bool eyedropper = event->modifiers() & (Qt::AltModifier | Qt::ControlModifier);
    if (tool_ == Tool::HalfBlock && !eyedropper)
        return halfMouse(event);
    const paint::Pos p = posAt(event->position().toPoint());
    const Qt::MouseButton b = event->button();
    if (b != Qt::LeftButton && b != Qt::RightButton)
        return false;
    // Returns before button_ is set, so no drag begins and later moves do not paint.
    if (eyedropper) {
        eyedrop(p);
        return true;
    }
    button_ = b;
    // Shapes and selections are measured from anchor_, which stays put during a drag; last_
    // follows the mouse from cell to cell.
    anchor_ = last_ = p;
    switch (tool_) {
    case Tool::Brush:
        stroke_ = newStroke();
        // A click without a move still paints one brush square.
        stroke_->painter().put(paint::square(p, brushSize_), brushEdit(b == Qt::RightButton));
        flushAt(*stroke_, p);
        return true;
    case Tool::Line:
    case Tool::Rectangle:
        // Only the preview is set here; the document changes when the button is released.
        overlay_->preview = shapePlaces(p);
        overlay_->previewColour =
            swatchColour(b == Qt::RightButton ? irc::Colour{} : colours_->background(), false);
        overlay_->update();
        return true;
    case Tool::Fill:
        fill(p, b == Qt::RightButton);
        return true;
    case Tool::Eyedropper:
        eyedrop(p);
        return true;
    case Tool::Select:
        selectPress(p);
        return true;
    case Tool::Text:
        setTextCursor(p);
        // The editor's caret follows to the cell as a click in the view puts it there.
        return false;
    case Tool::Stamp:
        stroke_ = newStroke(false);
        stampAt(p);
        return true;
    // Never reached with this tool: its presses went to halfMouse() or the eyedropper above.
    case Tool::HalfBlock:
        break;
    }
    return false;
}

bool PaintTools::mouseMove(QMouseEvent* event) {
    if (tool_ == Tool::HalfBlock)
        return halfMouse(event);
    const paint::Pos p = posAt(event->position().toPoint());
    const bool brushes = tool_ == Tool::Brush || tool_ == Tool::Line || tool_ == Tool::Rectangle;
    // The outline takes the first place as its corner, so paint::square() must list the top left
    // cell first.
    const paint::Pos corner = paint::square(p, brushSize_).front();
    if (tool_ == Tool::Stamp && stamp_)
        overlay_->setBrush(paint::CellRect{p, stamp_->width(), stamp_->height()});
    else
        overlay_->setBrush(brushes ? std::optional(paint::CellRect{corner, brushSize_, brushSize_})
                                   : std::nullopt);
    // The block follows the mouse with or without a button down, and nothing below runs while it
    // floats.
    if (overlay_->floating) {
        if (!(p == overlay_->floatingAt)) {
            overlay_->floatingAt = p;
            overlay_->update();
        }
        return true;
    }
    // Nothing new to draw within the same cell: a drag is still kept from the view, a plain hover
    // is passed on.
    if (button_ == Qt::NoButton || p == last_)
        return button_ != Qt::NoButton;
    switch (tool_) {
    case Tool::Brush:
        if (stroke_) {
            // Every cell between the two samples, however fast the mouse went.
            stroke_->painter().put(paint::brushLine(last_, p, brushSize_),
                                   brushEdit(button_ == Qt::RightButton));
            flushAt(*stroke_, p);
        }
        break;
    case Tool::Line:
    case Tool::Rectangle:
        overlay_->preview = shapePlaces(p);
        overlay_->update();
        break;
    case Tool::Stamp:
        if (stroke_)
            stampAt(p);
        break;
    case Tool::Select:
        if (selecting_)
            setSelection(paint::CellRect::spanning(anchor_, p));
        break;
    default:
        break;
    }
    // Set after the switch, because the brush draws from the old last_ to p.
    last_ = p;
    return true;
}

bool PaintTools::mouseRelease(QMouseEvent* event) {
    // Another button's release does not end the drag: it is swallowed while one runs and passed on
    // otherwise.
    if (event->button() != button_)
        return button_ != Qt::NoButton;
    if (tool_ == Tool::HalfBlock)
        return halfMouse(event);
    const paint::Pos p = posAt(event->position().toPoint());
    if (tool_ == Tool::Line || tool_ == Tool::Rectangle) {
        if (!(p == last_))
            last_ = p;
        // A shape is painted in one go by a stroke of its own; stroke_ plays no part in it.
        std::unique_ptr<Stroke> s = newStroke();
        s->painter().put(shapePlaces(last_), brushEdit(button_ == Qt::RightButton));
        endStroke(*s, last_);
        overlay_->preview.clear();
        overlay_->update();
    } else if (tool_ == Tool::Stamp && stroke_) {
        endStroke(*stroke_, p);
    } else if (tool_ == Tool::Brush && stroke_) {
        // The release may come in a cell that no move reported, so the piece up to it is painted
        // before the last write.
        if (!(p == last_))
            stroke_->painter().put(paint::brushLine(last_, p, brushSize_),
                                   brushEdit(button_ == Qt::RightButton));
        endStroke(*stroke_, p);
    }
    stroke_.reset();
    selecting_ = false;
    button_ = Qt::NoButton;
    // The view was given the Text tool's press, so it gets the release as well.
    return tool_ != Tool::Text;
}

} // namespace vextil::art
