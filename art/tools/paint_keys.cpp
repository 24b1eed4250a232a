// The tools' keys: tool choice, the Text tool's typing and cursor, the selection's arrows.
#include "art/art_view.h"
#include "art/shown_line.h"
#include "art/tools/char_palette.h"
#include "art/tools/colour_palette.h"
#include "art/tools/paint_overlay.h"
#include "art/tools/paint_tools.h"
#include "editor/editor_buffer.h"

#include <QAction>
#include <QKeyEvent>

namespace vextil::art {

// The current tool's own keys go first: with a typing place set, B types a letter in the Text
// tool, while in the others it chooses the Brush.
bool PaintTools::keyPress(QKeyEvent* event) {
    if (tool_ == Tool::Text && textKey(event))
        return true;
    if (tool_ == Tool::Select && selectKey(event))
        return true;
    return toolKey(event);
}

bool PaintTools::toolKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Combinations with Ctrl, Alt or Meta are left for shortcuts.
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const bool shift = mods & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_B:
        setTool(Tool::Brush);
        return true;
    case Qt::Key_T:
        setTool(Tool::Text);
        return true;
    case Qt::Key_F:
        setTool(Tool::Fill);
        return true;
    case Qt::Key_I:
        setTool(Tool::Eyedropper);
        return true;
    case Qt::Key_S:
        setTool(Tool::Select);
        return true;
    case Qt::Key_L:
        setTool(Tool::Line);
        return true;
    case Qt::Key_R:
        setTool(Tool::Rectangle);
        return true;
    case Qt::Key_H:
        // The key counts as used even when the tool is disabled, so it does not reach the view.
        if (toolActions_.at(Tool::HalfBlock)->isEnabled())
            setTool(Tool::HalfBlock);
        return true;
    case Qt::Key_P:
        setTool(Tool::Stamp);
        return true;
    case Qt::Key_G:
        filled_->toggle();
        return true;
    case Qt::Key_X:
        colours_->swap();
        return true;
    case Qt::Key_BracketLeft:
        setBrushSize(paint::nextBrushSize(brushSize_, -1));
        return true;
    case Qt::Key_BracketRight:
        setBrushSize(paint::nextBrushSize(brushSize_, 1));
        return true;
    case Qt::Key_M:
        (shift ? mirrorLines_ : mirrorColumns_)->toggle();
        return true;
    default:
        return false;
    }
}

void PaintTools::moveTextCursor(paint::Pos p) {
    // Held at the first line and column only; there is no limit to the right or below, so the
    // cursor may stand past the end of a line.
    p.line = std::max(0, p.line);
    p.column = std::max(0, p.column);
    overlay_->textCursor = p;
    overlay_->update();
    // The editor's caret goes to the byte of the cell, so both show the same place.
    caretTo(p);
}

void PaintTools::onCaretMoved() {
    // A caret moved in the editor takes the text cursor along; one the cursor moved itself
    // leaves it where it is (it may stand past the line's end, where the caret cannot). Without
    // a typing place there is nothing to take along.
    if (tool_ != Tool::Text || !overlay_->textCursor || buffer_.caret() == caretSet_)
        return;
    // Forgets the place the cursor set. Were it kept, a caret moved away in the editor and then
    // back to that place would be taken for the cursor's own move and ignored.
    caretSet_ = -1;
    // Enter returns to this column, so typing on from the editor's caret keeps its own left edge.
    textStartColumn_ = view_.caretColumn();
    overlay_->textCursor = paint::Pos{view_.caretLine(), view_.caretColumn()};
    overlay_->update();
}

// Puts one character at the text cursor and steps right. False means the cursor has not moved: the
// charset cannot hold the character, there is no typing place, or the line was skipped.
bool PaintTools::typeChar(char32_t ch) {
    if (!paint::canHold(charset_, ch)) {
        // The code is padded to at least four digits, so E9 shows as U+00E9.
        showMessage(
            QStringLiteral("\u201C%1\u201D (U+%2) is not typed: a %3 document cannot hold it")
                .arg(QString::fromUcs4(&ch, 1))
                .arg(QString::number(uint(ch), 16).toUpper().rightJustified(4, QLatin1Char('0')))
                .arg(charset_ == paint::Charset::Cp1252 ? QStringLiteral("Windows-1252")
                                                        : QStringLiteral("UTF-8")));
        return false;
    }
    if (!overlay_->textCursor) {
        showMessage(QStringLiteral("Click a cell to type there"));
        return false;
    }
    // A copy, because moveTextCursor replaces the cursor further down.
    const paint::Pos at = *overlay_->textCursor;
    irc::Cell c;
    c.ch = ch;
    c.fg = colours_->foreground();
    c.bg = colours_->background();
    c.bold = bold_->isChecked();
    c.italics = italics_->isChecked();
    c.underline = underline_->isChecked();
    c.reverse = reverse_->isChecked();
    // Each character is a stroke of its own, ended before the cursor moves.
    std::unique_ptr<Stroke> s = newStroke();
    s->painter().putCharacter(at, c);
    endStroke(*s, at);
    // A line left alone keeps the cursor where it is, so that nothing seems typed.
    if (!s->canvas().skipped().empty() && s->canvas().skipped().front().line == at.line)
        return false;
    // Spaces are left out of the used characters.
    if (ch != U' ')
        chars_->noteUsed(ch);
    moveTextCursor({at.line, at.column + 1});
    return true;
}

bool PaintTools::textKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods & Qt::ControlModifier) {
        // These work before a typing place is chosen, so the style can be set first. Other Ctrl
        // combinations return false and go on to the shortcuts.
        QAction* toggle = event->key() == Qt::Key_B   ? bold_
                          : event->key() == Qt::Key_I ? italics_
                          : event->key() == Qt::Key_U ? underline_
                          : event->key() == Qt::Key_R ? reverse_
                                                      : nullptr;
        if (toggle)
            toggle->toggle();
        return toggle != nullptr;
    }
    // Before a click there is no typing place: the keys are the tools' (nothing is typed).
    if (!overlay_->textCursor)
        return false;
    const paint::Pos p = *overlay_->textCursor;
    switch (event->key()) {
    case Qt::Key_Escape:
        // Without a typing place the letters choose tools again.
        overlay_->textCursor.reset();
        overlay_->update();
        return true;
    case Qt::Key_Left:
        // At column 0 this asks for -1, which moveTextCursor raises back to 0.
        moveTextCursor({p.line, p.column - 1});
        return true;
    case Qt::Key_Right:
        moveTextCursor({p.line, p.column + 1});
        return true;
    case Qt::Key_Up:
        moveTextCursor({p.line - 1, p.column});
        return true;
    case Qt::Key_Down:
        moveTextCursor({p.line + 1, p.column});
        return true;
    case Qt::Key_Home:
        moveTextCursor({p.line, 0});
        return true;
    case Qt::Key_End: {
        Stroke look(buffer_, charset_);
        // One past the last cell: a row of 10 cells fills columns 0 to 9, and End goes to 10,
        // where typing appends.
        moveTextCursor({p.line, look.canvas().rowLength(p.line)});
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Goes down to the column where the typing began, so lines typed one below the other share
        // a left edge. No line is inserted or split.
        moveTextCursor({p.line + 1, textStartColumn_});
        return true;
    case Qt::Key_Backspace: {
        // The key is used up at the line's start; lines are not joined.
        if (p.column == 0)
            return true;
        const paint::Pos left{p.line, p.column - 1};
        std::unique_ptr<Stroke> s = newStroke();
        // Replaces the cell with a blank default one; the cells to its right stay in place instead
        // of moving left.
        s->painter().put(left, [](const irc::Cell&) { return irc::Cell{}; });
        endStroke(*s, left);
        moveTextCursor(left);
        return true;
    }
    default:
        break;
    }
    // UTF-32 keeps a character outside the basic plane as one value, where QString holds two
    // halves.
    const std::u32string typed = event->text().toStdU32String();
    // Keys without text, such as the function keys, and control characters such as Tab are not
    // typed and go on to the tool keys.
    if (typed.empty() || mods & Qt::AltModifier || !QChar::isPrint(typed.front()))
        return false;
    // The result is not looked at: a refused character still uses up the key, so it cannot choose
    // a tool instead.
    for (char32_t ch : typed)
        typeChar(ch);
    return true;
}

void PaintTools::moveSelection(int lines, int columns) {
    const std::optional<paint::CellRect> sel = overlay_->selection;
    // A move past the first line or column is refused whole, not shortened, so the cells keep
    // their arrangement.
    if (!sel || sel->topLeft.line + lines < 0 || sel->topLeft.column + columns < 0)
        return;
    std::unique_ptr<Stroke> s = newStroke(false);
    paint::moveRect(s->canvas(), *sel, lines, columns);
    endStroke(*s, sel->moved(lines, columns).topLeft);
    // The selection follows the cells, so the next arrow key moves the same ones again.
    setSelection(sel->moved(lines, columns));
}

bool PaintTools::selectKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape drops a pasted block that has not been placed as well as the selection.
        overlay_->floating.reset();
        setSelection(std::nullopt);
        return true;
    // Arrow keys are used up even with nothing selected, so they do not scroll the view while this
    // tool is chosen.
    case Qt::Key_Left:
        moveSelection(0, -1);
        return true;
    case Qt::Key_Right:
        moveSelection(0, 1);
        return true;
    case Qt::Key_Up:
        moveSelection(-1, 0);
        return true;
    case Qt::Key_Down:
        moveSelection(1, 0);
        return true;
    default:
        return false;
    }
}

} // namespace vextil::art
