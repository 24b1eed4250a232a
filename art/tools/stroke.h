#pragma once

#include "paint/canvas.h"
#include "paint/strokes.h"

#include <QString>

namespace vextil {

namespace editor {
class EditorBuffer;
}

namespace art {

// One stroke from mouse down to mouse up (or one typed character): its canvas over the
// document's lines, and the write-back of the lines it changed. Every write-back of a stroke
// after the first joins the first in the editor's history, so that Undo takes the stroke back
// at once, and each one replaces only the lines it changed.
class Stroke {
public:
    Stroke(editor::EditorBuffer& buffer, paint::Charset charset, paint::Mirror mirror = {});

    paint::Canvas& canvas() { return canvas_; }
    paint::Painter& painter() { return painter_; }

    // Writes the lines changed since the last flush into the document.
    void flush();
    bool wrote() const { return wrote_; }

    // For the status bar: which lines the stroke left alone and why; empty if none.
    QString skippedMessage() const;

private:
    editor::EditorBuffer& buffer_;
    paint::Canvas canvas_;
    paint::Painter painter_;
    bool wrote_ = false;
};

} // namespace art
} // namespace vextil
