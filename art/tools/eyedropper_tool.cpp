/*
 * Reads one cell of the document into the paint state, its colours to the palette and its
 * character to pickedChar, through a free function that other tools' clicks can call as well.
 */
#include "art/tools/eyedropper_tool.h"

#include "art/tools/char_palette.h"
#include "art/tools/colour_palette.h"
#include "art/tools/paint_state.h"
#include "editor/editor_buffer.h"

namespace vextil::art {

EyedropperTool::EyedropperTool(PaintState& state)
    : CellTool(state, describe()) {}

ToolInfo EyedropperTool::describe() {
    return {Tool::Eyedropper,
            "artEyedropper",
            QStringLiteral("Eyedropper"),
            Qt::Key_I,
            QStringLiteral(", or Ctrl+click or Alt+click"),
            {}};
}

bool EyedropperTool::press(const ToolMouse& mouse) {
    takeColours(state_, mouse.cell);
    return true;
}

void takeColours(PaintState& state, paint::Pos p) {
    // This stroke is only read from and is never flushed or ended.
    Stroke look(state.buffer(), state.charset());
    const irc::Cell c = look.canvas().cell(p);
    ColourPalette& colours = state.colours();
    // A reversed cell shows its colours exchanged: one with fg 4 and bg 1 gives foreground 1 and
    // background 4, as seen.
    colours.setForeground(c.reverse ? c.bg : c.fg);
    colours.setBackground(c.reverse ? c.fg : c.bg);
    state.pickedChar = c.ch;
    if (c.ch != U' ')
        state.characters().noteUsed(c.ch);
    state.showMessage(QStringLiteral("Took colour %1 on %2")
                          .arg(colourName(colours.foreground()), colourName(colours.background())));
}

} // namespace vextil::art
