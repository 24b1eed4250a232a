#include "art/tools/text_tool.h"

#include "art/art_view.h"
#include "art/tools/char_palette.h"
#include "art/tools/colour_palette.h"
#include "art/tools/paint_overlay.h"
#include "art/tools/paint_state.h"
#include "editor/editor_buffer.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>

namespace vextil::art {

TextTool::TextTool(PaintState& state)
    : CellTool(state, describe()) {}

ToolInfo TextTool::describe() {
    return {Tool::Text, "artText", QStringLiteral("Text"), Qt::Key_T, {}, {}, Qt::IBeamCursor};
}

void TextTool::deactivate() {
    state_.overlay().textCursor.reset();
}

bool TextTool::press(const ToolMouse& mouse) {
    setTextCursor(mouse.cell);
    // The editor's caret follows to the cell as a click in the view puts it there.
    return false;
}

void TextTool::setTextCursor(paint::Pos p) {
    textStartColumn_ = p.column;
    moveTextCursor(p);
}

void TextTool::moveTextCursor(paint::Pos p) {
    p.line = std::max(0, p.line);
    p.column = std::max(0, p.column);
    state_.overlay().textCursor = p;
    state_.overlay().update();
    // The editor's caret goes to the byte of the cell, so both show the same place.
    state_.caretTo(p);
}

void TextTool::caretMoved() {
    // A caret moved in the editor takes the text cursor along; one the cursor moved itself
    // leaves it where it is (it may stand past the line's end, where the caret cannot). Without
    // a typing place there is nothing to take along.
    PaintOverlay& overlay = state_.overlay();
    if (!overlay.textCursor || state_.buffer().caret() == state_.caretSet())
        return;
    state_.forgetCaret();
    const ArtView& view = state_.view();
    textStartColumn_ = view.caretColumn();
    overlay.textCursor = paint::Pos{view.caretLine(), view.caretColumn()};
    overlay.update();
}

bool TextTool::takesKey(const QKeyEvent& k) const {
    // Typed text goes into the cells, not to the window's one-key shortcuts.
    return state_.overlay().textCursor && !k.text().isEmpty() && k.text().at(0).isPrint() &&
           !(k.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

void TextTool::paintOverlay(QPainter& p, const PaintOverlay& overlay) const {
    // The view outlines the editor's caret, which follows the typing place where the document
    // has a byte for it; past that the typing place is drawn here.
    const std::optional<paint::Pos>& at = overlay.textCursor;
    const ArtView& view = overlay.view();
    if (!at || (at->line == view.caretLine() && at->column == view.caretColumn()))
        return;
    const QRect r = view.cellRect(at->line, at->column).adjusted(0, 0, -1, -1);
    p.setPen(QPen(QColor(255, 120, 0), 2));
    p.drawRect(r);
}

} // namespace vextil::art
