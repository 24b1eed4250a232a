/*
 * Turns mouse points into cells, builds strokes from the current brush, charset and mirror
 * settings, and brings their changes into the editor's buffer. A stroke's changes go through
 * holdAt() to be written later, or through flushAt() at once; endStroke() does the last write and
 * reports skipped lines. Anything held is written before a newer flush, so changes reach the
 * buffer in order. The caret follows only when the stroke wrote something.
 */
#include "art/tools/paint_state.h"

#include "art/art_view.h"
#include "art/tools/colour_palette.h"
#include "art/tools/held_stroke.h"
#include "art/tools/paint_overlay.h"
#include "cells/shown_line.h"
#include "editor/editor_buffer.h"

#include <QAction>
#include <QMainWindow>
#include <QScrollBar>
#include <QStatusBar>

#include <algorithm>

namespace vextil::art {

namespace {

constexpr int kMessageMs = 8000;

// Rounds down for b > 0, where C++ division rounds towards zero and would put points just outside
// the first cell into it. With a = -5 and b = 20 this gives -((5 + 19) / 20) = -1.
int floorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

PaintState::PaintState(QMainWindow& window, ArtView& view, PaintOverlay& overlay,
                       ColourPalette& colours, CharPalette& chars, PaintToggles toggles)
    : window_(window)
    , view_(view)
    , buffer_(view.buffer())
    , overlay_(overlay)
    , colours_(colours)
    , chars_(chars)
    , toggles_(toggles)
    , held_(std::make_unique<HeldStroke>(window, view, buffer_)) {}

// Defined here because the header only declares HeldStroke, and unique_ptr needs the whole type to
// delete it.
PaintState::~PaintState() = default;

void PaintState::setBrushSize(int size) {
    brushSize_ = paint::nextBrushSize(size, 0);
    showMessage(QStringLiteral("Brush size %1").arg(brushSize_));
}

bool PaintState::filledShapes() const {
    return toggles_.filled->isChecked();
}

// Worked out afresh from the toggles and the document's size, so a new stroke gets the middle as
// it is when the stroke is made.
paint::Mirror PaintState::mirror() const {
    paint::Mirror m;
    m.columns = toggles_.mirrorColumns->isChecked();
    m.lines = toggles_.mirrorLines->isChecked();
    m.width = std::max(1, view_.cache().widest());
    m.height = view_.shownLineCount();
    return m;
}

void PaintState::updateMirrorAxes() {
    const paint::Mirror m = mirror();
    const int width = m.columns ? m.width : -1;
    const int height = m.lines ? m.height : -1;
    // Called after every change: repaint only when an axis moved.
    if (width == overlay_.mirrorWidth && height == overlay_.mirrorHeight)
        return;
    overlay_.mirrorWidth = width;
    overlay_.mirrorHeight = height;
    overlay_.update();
}

paint::Pos PaintState::posAt(QPoint p) const {
    const QSize c = view_.renderer().cellSize();
    return {floorDiv(p.y() + view_.verticalScrollBar()->value(), c.height()),
            floorDiv(p.x() + view_.horizontalScrollBar()->value(), c.width())};
}

paint::CellEdit PaintState::brushEdit(bool erase) const {
    if (erase)
        return [](const irc::Cell&) { return irc::Cell{}; };
    const irc::Colour bg = colours_.background();
    return [bg](const irc::Cell& before) { return paint::withBackground(before, bg); };
}

std::unique_ptr<Stroke> PaintState::newStroke(bool mirrored) {
    return std::make_unique<Stroke>(buffer_, charset_, mirrored ? mirror() : paint::Mirror{});
}

void PaintState::caretTo(paint::Pos p) {
    if (p.line < 0 || p.line >= buffer_.lineCount())
        return;
    const cells::ShownLine& shown = view_.cache().shown(p.line);
    const auto length = static_cast<std::uint32_t>(buffer_.lineLength(p.line));
    // Stored before the selection moves, so whatever runs during setSelStart() already sees the
    // new value.
    caretSet_ =
        buffer_.lineStartByte(p.line) + cells::byteOfColumn(shown, std::max(0, p.column), length);
    buffer_.setSelStart(caretSet_);
}

void PaintState::holdAt(Stroke& stroke, paint::Pos at) {
    // The callback keeps a reference to the stroke, which must therefore live until the held write
    // is done; `at` is copied.
    const bool held = holdStrokes_ && held_->hold(stroke, [this, &stroke, at] {
        if (stroke.wrote())
            caretTo(at);
    });
    if (!held) {
        flushAt(stroke, at);
        return;
    }
    // Where caretTo() will put the caret: on the cell, which the row holds.
    if (held_->holding() && at.line >= 0 && at.line < buffer_.document().text().lineCount() &&
        at.column >= 0 && at.column < stroke.canvas().rowLength(at.line))
        view_.outlineHeld(at.line, at.column);
}

void PaintState::writeHeld() {
    held_->write();
}

// The callback has to be forgotten before the write, or the write would still move the caret.
void PaintState::writeHeldWithoutCaret() {
    held_->forgetWritten();
    held_->write();
}

void PaintState::setHoldStrokes(bool on) {
    // Written before the switch, so that no change stays held once holding is off.
    held_->write();
    holdStrokes_ = on;
}

void PaintState::flushAt(Stroke& stroke, paint::Pos at) {
    // What the stroke held goes first, the rest of it with this write.
    held_->write();
    stroke.flush();
    if (stroke.wrote())
        caretTo(at);
}

void PaintState::endStroke(Stroke& stroke, paint::Pos at) {
    flushAt(stroke, at);
    // Asked after the flush, so that lines skipped by this last write count too.
    const QString skipped = stroke.skippedMessage();
    if (!skipped.isEmpty())
        showMessage(skipped);
    updateMirrorAxes();
}

void PaintState::showMessage(const QString& text) {
    window_.statusBar()->showMessage(text, kMessageMs);
}

} // namespace vextil::art
