// The Text tool's keys: the characters typed, the formatting toggles and the typing place's
// moves.
#include "art/tools/char_palette.h"
#include "art/tools/colour_palette.h"
#include "art/tools/paint_overlay.h"
#include "art/tools/paint_state.h"
#include "art/tools/text_tool.h"

#include <QAction>
#include <QKeyEvent>

namespace vextil::art {

// Puts one character in the cell under the text cursor with the current colours and formatting,
// then steps the cursor right. The charset is tested before the cursor, so a character the
// document cannot hold is reported even when no cell has been clicked. True means the character
// went in; each false leaves the cursor where it was.
bool TextTool::typeChar(char32_t ch) {
    if (!paint::canHold(state_.charset(), ch)) {
        // The code point is padded to four hex digits: 0x100 gives "100" and is shown as U+0100.
        state_.showMessage(
            QStringLiteral("\u201C%1\u201D (U+%2) is not typed: a %3 document cannot hold it")
                .arg(QString::fromUcs4(&ch, 1))
                .arg(QString::number(uint(ch), 16).toUpper().rightJustified(4, QLatin1Char('0')))
                .arg(state_.charset() == paint::Charset::Cp1252 ? QStringLiteral("Windows-1252")
                                                                : QStringLiteral("UTF-8")));
        return false;
    }
    if (!state_.overlay().textCursor) {
        state_.showMessage(QStringLiteral("Click a cell to type there"));
        return false;
    }
    const paint::Pos at = *state_.overlay().textCursor;
    const PaintToggles& t = state_.toggles();
    irc::Cell c;
    c.ch = ch;
    c.fg = state_.colours().foreground();
    c.bg = state_.colours().background();
    c.bold = t.bold->isChecked();
    c.italics = t.italics->isChecked();
    c.underline = t.underline->isChecked();
    c.reverse = t.reverse->isChecked();
    std::unique_ptr<Stroke> s = state_.newStroke();
    s->painter().putCharacter(at, c);
    // The stroke must outlive this call, because its canvas is asked below which lines it skipped.
    state_.endStroke(*s, at);
    // A line left alone keeps the cursor where it is, so that nothing seems typed.
    if (!s->canvas().skipped().empty() && s->canvas().skipped().front().line == at.line)
        return false;
    // A space is written like any other character but is not noted as used.
    if (ch != U' ')
        state_.characters().noteUsed(ch);
    moveTextCursor({at.line, at.column + 1});
    return true;
}

// Flips the same checkable actions that typeChar() reads, so Ctrl+B changes the characters typed
// from then on and not those already there. Any other key gives false, which keyPressed() passes
// on as not handled.
bool TextTool::formatKey(const QKeyEvent& event) {
    const PaintToggles& t = state_.toggles();
    QAction* toggle = event.key() == Qt::Key_B   ? t.bold
                      : event.key() == Qt::Key_I ? t.italics
                      : event.key() == Qt::Key_U ? t.underline
                      : event.key() == Qt::Key_R ? t.reverse
                                                 : nullptr;
    if (toggle)
        toggle->toggle();
    return toggle != nullptr;
}

// Puts an empty cell in place of the one left of `p` and moves the cursor onto it. At column 0
// there is nothing to the left, so the key does nothing and the line is not joined to the one
// above.
void TextTool::backspace(paint::Pos p) {
    if (p.column == 0)
        return;
    const paint::Pos left{p.line, p.column - 1};
    std::unique_ptr<Stroke> s = state_.newStroke();
    s->painter().put(left, [](const irc::Cell&) { return irc::Cell{}; });
    state_.endStroke(*s, left);
    moveTextCursor(left);
}

// Handles the keys that move or end the typing place; false lets keyPressed() go on and try the
// key as text. Targets are not limited here: Left at column 0 asks for column -1, so
// moveTextCursor() gets positions outside the document too.
bool TextTool::cursorKey(const QKeyEvent& event, paint::Pos p) {
    switch (event.key()) {
    case Qt::Key_Escape:
        // Without a text cursor keyPressed() turns down everything but the Ctrl toggles, so this
        // ends the typing.
        state_.overlay().textCursor.reset();
        state_.overlay().update();
        return true;
    case Qt::Key_Left:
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
        // This stroke is made only to ask for the row's length; it draws nothing and is not given
        // to endStroke().
        Stroke look(state_.buffer(), state_.charset());
        moveTextCursor({p.line, look.canvas().rowLength(p.line)});
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        moveTextCursor({p.line + 1, textStartColumn_});
        return true;
    case Qt::Key_Backspace:
        backspace(p);
        return true;
    default:
        return false;
    }
}

// The order of the tests matters: Ctrl keys come first so that the toggles work before a cell is
// clicked, and cursor keys come before text because Enter, Escape and Backspace may carry control
// characters as their text. The result says whether the key was used up.
bool TextTool::keyPressed(QKeyEvent& event) {
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    if (mods & Qt::ControlModifier)
        return formatKey(event);
    // Before a click there is no typing place: the keys are the tools' (nothing is typed).
    if (!state_.overlay().textCursor)
        return false;
    if (cursorKey(event, *state_.overlay().textCursor))
        return true;
    // In UTF-32 a character outside the basic plane is one element, where the event's UTF-16 text
    // has two.
    const std::u32string typed = event.text().toStdU32String();
    if (typed.empty() || mods & Qt::AltModifier || !QChar::isPrint(typed.front()))
        return false;
    // Each character is a stroke of its own. The key counts as used even when typeChar() refuses
    // the character, so it does not go on to act as a tool's letter.
    for (char32_t ch : typed)
        typeChar(ch);
    return true;
}

} // namespace vextil::art
