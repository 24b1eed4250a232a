#pragma once

#include "art/tools/abstract_tool.h"
#include "art/tools/paint_overlay.h"
#include "art/tools/stroke.h"
#include "paint/block.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QKeyEvent;
class QMainWindow;
class QMouseEvent;
class QToolBar;

namespace vextil::art {

class ArtView;
class CharPalette;
class ColourPalette;
class PaintState;
class TextTool;
struct PaintToggles;

// Painting in the art window: the tool bar, the palettes, the Edit menu, and the tools of the
// tool list, to which it hands the mouse and keys on the view. What the tools share is its
// PaintState.
class PaintTools : public QObject {
    Q_OBJECT
public:
    PaintTools(QMainWindow& window, ArtView& view);
    ~PaintTools() override;

    Tool tool() const { return current_->id(); }
    void setTool(Tool tool);
    QAction* toolAction(Tool tool) const { return toolActions_.at(tool); }
    QToolBar* toolBar() const { return bar_; }

    // The characters the document can hold. The half-block brush needs a UTF-8 document.
    void setCharset(paint::Charset charset);
    paint::Charset charset() const;

    ColourPalette& colours() const { return *colours_; }
    CharPalette& characters() const { return *chars_; }
    PaintOverlay& overlay() const { return *overlay_; }

    int brushSize() const;
    void setBrushSize(int size);
    // Whether brush moves are shown at once and written with the frame (on by default; off:
    // each move written as it comes).
    void setHoldStrokes(bool on);
    bool filledShapes() const;
    void setMirror(bool columns, bool lines);
    bool mirrorColumns() const;
    bool mirrorLines() const;

    // Text tool: the cell the next character goes into.
    std::optional<paint::Pos> textCursor() const;
    void setTextCursor(paint::Pos p);
    // The character the eyedropper took last (offered to the Text tool).
    char32_t pickedChar() const;

    std::optional<paint::CellRect> selection() const;
    void setSelection(std::optional<paint::CellRect> rect);
    bool floating() const;
    // The selection's cells become the Stamp tool's brush, and the Stamp tool the tool.
    void stampFromSelection();
    const std::optional<paint::Block>& stamp() const;

    void undo();
    void redo();
    void copy();
    void cut();
    void paste();
    void deleteSelection();
    // Types one character at the text cursor as one stroke; false (with a status message) if
    // the document cannot hold it.
    bool typeChar(char32_t ch);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar(PaintToggles& toggles);
    void buildToggles(PaintToggles& toggles);
    void buildEditMenu();
    void buildPalettes();
    void makeTools();
    AbstractTool& toolOf(Tool tool) const;
    TextTool& textTool() const;

    // art/tools/paint_events.cpp: the mouse and keys on the view, to the tool.
    ToolMouse mouseAt(const QMouseEvent& event, Qt::MouseButton button) const;
    bool mousePress(QMouseEvent* event);
    bool mouseMove(QMouseEvent* event);
    bool mouseRelease(QMouseEvent* event);
    bool keyPress(QKeyEvent* event);
    bool toolKey(QKeyEvent* event);
    bool toggleKey(QKeyEvent* event);
    bool viewportEvent(QEvent* event);
    bool viewEvent(QEvent* event);

    QMainWindow& window_;
    ArtView& view_;
    // Compared as addresses only: events may still come while the view is being destroyed.
    const QObject* viewport_ = nullptr;
    const QObject* viewObject_ = nullptr;

    QToolBar* bar_ = nullptr;
    QActionGroup* toolGroup_ = nullptr;
    std::map<Tool, QAction*> toolActions_;
    ColourPalette* colours_ = nullptr;
    CharPalette* chars_ = nullptr;
    QPointer<PaintOverlay> overlay_;
    std::unique_ptr<PaintState> state_;
    std::vector<std::unique_ptr<AbstractTool>> tools_;
    AbstractTool* current_ = nullptr;
    // The button of the drag in progress; a drag ends with the tool that began it.
    Qt::MouseButton button_ = Qt::NoButton;
};

} // namespace vextil::art
