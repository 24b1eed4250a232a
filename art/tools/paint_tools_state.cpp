// What the window's commands and the tests read and set of the tools' shared state.
#include "art/tools/paint_overlay.h"
#include "art/tools/paint_state.h"
#include "art/tools/paint_tools.h"
#include "art/tools/text_tool.h"
#include "editor/editor_buffer.h"

#include <QAction>

namespace vextil::art {

paint::Charset PaintTools::charset() const {
    return state_->charset();
}

int PaintTools::brushSize() const {
    return state_->brushSize();
}

void PaintTools::setHoldStrokes(bool on) {
    state_->setHoldStrokes(on);
}

void PaintTools::setBrushSize(int size) {
    state_->setBrushSize(size);
}

bool PaintTools::filledShapes() const {
    return state_->filledShapes();
}

// The check marks of the two toggle actions are the mirror setting itself: no copy is kept here,
// and mirrorColumns() and mirrorLines() read the same marks back.
void PaintTools::setMirror(bool columns, bool lines) {
    state_->toggles().mirrorColumns->setChecked(columns);
    state_->toggles().mirrorLines->setChecked(lines);
}

bool PaintTools::mirrorColumns() const {
    return state_->toggles().mirrorColumns->isChecked();
}

bool PaintTools::mirrorLines() const {
    return state_->toggles().mirrorLines->isChecked();
}

// The typing place is kept on the overlay, not in the Text tool; it is empty until one is set and
// again after TextTool::deactivate().
std::optional<paint::Pos> PaintTools::textCursor() const {
    return overlay_->textCursor;
}

void PaintTools::setTextCursor(paint::Pos p) {
    textTool().setTextCursor(p);
}

bool PaintTools::typeChar(char32_t ch) {
    return textTool().typeChar(ch);
}

char32_t PaintTools::pickedChar() const {
    return state_->pickedChar;
}

std::optional<paint::CellRect> PaintTools::selection() const {
    return overlay_->selection;
}

void PaintTools::setSelection(std::optional<paint::CellRect> rect) {
    overlay_->setSelection(rect);
}

bool PaintTools::floating() const {
    return overlay_->floating.has_value();
}

const std::optional<paint::Block>& PaintTools::stamp() const {
    return state_->stamp;
}

void PaintTools::stampFromSelection() {
    // The rectangle is taken by value and its cells are copied before setTool(), because
    // SelectTool::deactivate() clears the overlay's selection. With no selection, or an empty one,
    // the old stamp and the tool stay as they are.
    const std::optional<paint::CellRect> sel = overlay_->selection;
    if (!sel || sel->isEmpty())
        return;
    // This stroke only lends its canvas to read the cells through. It is never flushed, so neither
    // the document nor its undo history changes.
    Stroke look(state_->buffer(), state_->charset());
    state_->stamp = paint::copyBlock(look.canvas(), *sel);
    setTool(Tool::Stamp);
    state_->showMessage(QStringLiteral("Stamp: %1 × %2 cells")
                            .arg(state_->stamp->width())
                            .arg(state_->stamp->height()));
}

void PaintTools::undo() {
    state_->buffer().undo();
}

void PaintTools::redo() {
    state_->buffer().redo();
}

} // namespace vextil::art
