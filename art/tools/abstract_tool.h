#pragma once

#include "paint/canvas.h"
#include "paint/charset.h"

#include <QPoint>
#include <QString>

class QAction;
class QKeyEvent;
class QPainter;

namespace vextil::art {

class PaintOverlay;
class PaintState;

// The art window's tools, as the window's commands and the tests name them.
enum class Tool { Brush, Text, Fill, Eyedropper, Select, Line, Rectangle, HalfBlock, Stamp };

// What the tool bar, the key table and the help say of a tool.
struct ToolInfo {
    Tool id;
    const char* objectName; // the tool bar action's, which readers and tests find
    QString name;
    Qt::Key key;  // the letter that chooses it
    QString tip;  // the tooltip's words after the letter
    QString help; // the help's words after the name; empty for none
    Qt::CursorShape cursor = Qt::CrossCursor;
};

// The tool bar's tooltip, "Fill (F)": the name, the letter and what the tip adds.
QString toolTipOf(const ToolInfo& info);

// A mouse event on the view as a tool sees it.
struct ToolMouse {
    QPoint point;           // in the view's viewport
    paint::Pos cell;        // the cell under it
    Qt::MouseButton button; // pressed or released; for a move, the one held since the press
};

// One painting tool of the art window, in the manner of Tiled's AbstractTool: it says what it
// is called and which letter chooses it, and turns the mouse and keys on the view into strokes
// over the shared PaintState. A handler returns whether it used the event; one it leaves goes
// on to the view, where a click puts the editor's caret on the cell.
class AbstractTool {
public:
    AbstractTool(PaintState& state, ToolInfo info);
    virtual ~AbstractTool();
    AbstractTool(const AbstractTool&) = delete;
    AbstractTool& operator=(const AbstractTool&) = delete;

    const ToolInfo& info() const { return info_; }
    Tool id() const { return info_.id; }

    // Chosen, and left for another tool: a tool's marks over the cells go with it.
    virtual void activate() {}
    virtual void deactivate() {}

    virtual bool mousePressed(const ToolMouse& mouse) = 0;
    virtual bool mouseMoved(const ToolMouse& mouse) = 0;
    virtual bool mouseReleased(const ToolMouse& mouse) = 0;
    virtual bool keyPressed(QKeyEvent&) { return false; }
    // Whether a key the window would take as a one-key shortcut is the tool's (typed text).
    virtual bool takesKey(const QKeyEvent&) const { return false; }
    // The editor's caret moved (by a click in the view, the editor, or a stroke).
    virtual void caretMoved() {}
    // The document's characters changed; the tool may need a UTF-8 document.
    virtual void charsetChanged(paint::Charset, QAction&) {}
    // The tool's own marks over the cells (a shape being dragged, the selection, the typing
    // place), drawn after the brush outline and before the mirror axes.
    virtual void paintOverlay(QPainter&, const PaintOverlay&) const {}

protected:
    PaintState& state_;

private:
    ToolInfo info_;
};

} // namespace vextil::art
