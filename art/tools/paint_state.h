#pragma once

#include "art/tools/stroke.h"
#include "paint/block.h"

#include <QPoint>

#include <cstdint>
#include <memory>
#include <optional>

class QAction;
class QMainWindow;
class QString;

namespace vextil {

namespace editor {
class EditorBuffer;
}

namespace art {

class ArtView;
class CharPalette;
class ColourPalette;
class HeldStroke;
class PaintOverlay;

// The tool bar's toggles that the tools read.
struct PaintToggles {
    QAction* filled = nullptr;
    QAction* mirrorColumns = nullptr;
    QAction* mirrorLines = nullptr;
    QAction* bold = nullptr;
    QAction* italics = nullptr;
    QAction* underline = nullptr;
    QAction* reverse = nullptr;
};

// What every tool works with, kept in one place: the document and its view, the colours and
// characters, the brush and the toggles, and the write-back of a stroke.
class PaintState {
public:
    PaintState(QMainWindow& window, ArtView& view, PaintOverlay& overlay, ColourPalette& colours,
               CharPalette& chars, PaintToggles toggles);
    ~PaintState();

    ArtView& view() const { return view_; }
    editor::EditorBuffer& buffer() const { return buffer_; }
    PaintOverlay& overlay() const { return overlay_; }
    ColourPalette& colours() const { return colours_; }
    CharPalette& characters() const { return chars_; }
    const PaintToggles& toggles() const { return toggles_; }

    // The characters the document can hold.
    paint::Charset charset() const { return charset_; }
    void setCharset(paint::Charset charset) { charset_ = charset; }
    int brushSize() const { return brushSize_; }
    void setBrushSize(int size);
    bool filledShapes() const;
    paint::Mirror mirror() const;
    // Moves the overlay's mirror axes to the document's middle, when they moved.
    void updateMirrorAxes();

    // The character the eyedropper took last (offered to the Text tool).
    char32_t pickedChar = U' ';
    // The Stamp tool's brush, from Canvas > Brush from Selection.
    std::optional<paint::Block> stamp;

    // The cell under a point of the viewport.
    paint::Pos posAt(QPoint viewportPos) const;
    // What the brush does to a cell: the background colour, or blank for the erasing button.
    paint::CellEdit brushEdit(bool erase) const;
    std::unique_ptr<Stroke> newStroke(bool mirrored = true);
    // Writes what the stroke changed and puts the editor's caret on the cell `at`, so that the
    // editor shows where the painting goes and the view, which follows the caret, stays there.
    void flushAt(Stroke& stroke, paint::Pos at);
    // What a brush move changed: shown at once and written with the frame (see HeldStroke),
    // the caret then put on `at`; written at once when it cannot wait, or when holding is off.
    void holdAt(Stroke& stroke, paint::Pos at);
    // Writes what a stroke holds now (with the caret), or without the caret: the windows may be
    // going.
    void writeHeld();
    void writeHeldWithoutCaret();
    // Whether brush moves are held until the frame (on by default).
    bool holdsStrokes() const { return holdStrokes_; }
    void setHoldStrokes(bool on);
    // The last write of a stroke; says which lines it left alone.
    void endStroke(Stroke& stroke, paint::Pos at);
    void caretTo(paint::Pos p);
    // Where the tools last put the editor's caret; -1 after forgetCaret().
    std::int64_t caretSet() const { return caretSet_; }
    void forgetCaret() { caretSet_ = -1; }
    void showMessage(const QString& text);

private:
    QMainWindow& window_;
    ArtView& view_;
    editor::EditorBuffer& buffer_;
    PaintOverlay& overlay_;
    ColourPalette& colours_;
    CharPalette& chars_;
    PaintToggles toggles_;
    paint::Charset charset_ = paint::Charset::Cp1252;
    int brushSize_ = 1;
    std::int64_t caretSet_ = -1;
    bool holdStrokes_ = true;
    std::unique_ptr<HeldStroke> held_;
};

} // namespace art
} // namespace vextil
