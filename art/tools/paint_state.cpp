#include "art/tools/paint_state.h"

#include "art/art_view.h"
#include "art/tools/colour_palette.h"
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
    , toggles_(toggles) {}

void PaintState::setBrushSize(int size) {
    brushSize_ = paint::nextBrushSize(size, 0);
    showMessage(QStringLiteral("Brush size %1").arg(brushSize_));
}

bool PaintState::filledShapes() const {
    return toggles_.filled->isChecked();
}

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
    caretSet_ =
        buffer_.lineStartByte(p.line) + cells::byteOfColumn(shown, std::max(0, p.column), length);
    buffer_.setSelStart(caretSet_);
}

void PaintState::flushAt(Stroke& stroke, paint::Pos at) {
    stroke.flush();
    if (stroke.wrote())
        caretTo(at);
}

void PaintState::endStroke(Stroke& stroke, paint::Pos at) {
    flushAt(stroke, at);
    const QString skipped = stroke.skippedMessage();
    if (!skipped.isEmpty())
        showMessage(skipped);
    updateMirrorAxes();
}

void PaintState::showMessage(const QString& text) {
    window_.statusBar()->showMessage(text, kMessageMs);
}

} // namespace vextil::art
