#pragma once

#include "art/tools/stroke.h"
#include "paint/block.h"

#include <QObject>
#include <QPoint>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QKeyEvent;
class QMainWindow;
class QMouseEvent;
class QToolBar;

namespace vextil {

class EditorBuffer;

namespace art {

class ArtView;
class CharPalette;
class ColourPalette;
class PaintOverlay;

enum class Tool { Brush, Text, Fill, Eyedropper, Select, Line, Rectangle, HalfBlock, Stamp };

// Painting in the art window: the tool bar, the palettes, the Edit menu, and the tools that
// turn mouse and key events on the view into strokes over the document's lines.
class PaintTools : public QObject {
    Q_OBJECT
public:
    PaintTools(QMainWindow& window, ArtView& view);
    ~PaintTools() override;

    Tool tool() const { return tool_; }
    void setTool(Tool tool);
    QAction* toolAction(Tool tool) const { return toolActions_.at(tool); }
    QToolBar* toolBar() const { return bar_; }

    // The characters the document can hold. The half-block brush needs a UTF-8 document.
    void setCharset(paint::Charset charset);
    paint::Charset charset() const { return charset_; }

    ColourPalette& colours() const { return *colours_; }
    CharPalette& characters() const { return *chars_; }
    PaintOverlay& overlay() const { return *overlay_; }

    int brushSize() const { return brushSize_; }
    void setBrushSize(int size);
    bool filledShapes() const;
    void setMirror(bool columns, bool lines);
    bool mirrorColumns() const;
    bool mirrorLines() const;

    // Text tool: the cell the next character goes into.
    std::optional<paint::Pos> textCursor() const;
    void setTextCursor(paint::Pos p);
    // The character the eyedropper took last (offered to the Text tool).
    char32_t pickedChar() const { return pickedChar_; }

    std::optional<paint::CellRect> selection() const;
    void setSelection(std::optional<paint::CellRect> rect);
    bool floating() const;
    // The selection's cells become the Stamp tool's brush, and the Stamp tool the tool.
    void stampFromSelection();
    const std::optional<paint::Block>& stamp() const { return stamp_; }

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
    void buildToolBar();
    void buildEditMenu();
    void buildPalettes();
    QAction* addTool(Tool tool, const QString& name, const QString& key, const char* objectName);

    paint::Pos posAt(QPoint viewportPos) const;
    paint::Mirror mirror() const;
    std::unique_ptr<Stroke> newStroke(bool mirrored = true);
    // Writes what the stroke changed and puts the editor's caret on the cell `at`, so that the
    // editor shows where the painting goes and the view, which follows the caret, stays there.
    void flushAt(Stroke& stroke, paint::Pos at);
    // The last write of a stroke; says which lines it left alone.
    void endStroke(Stroke& stroke, paint::Pos at);
    void caretTo(paint::Pos p);
    void showMessage(const QString& text);
    void updateMirrorAxes();

    // The half-block brush (art/tools/paint_half_blocks.cpp): places in half cells, a line's
    // upper half being 2 * line and its lower half 2 * line + 1.
    paint::Pos halfAt(QPoint viewportPos) const;
    void paintHalves(Stroke& stroke, paint::Pos from, paint::Pos to);
    bool halfMouse(QMouseEvent* event);
    paint::Pos lastHalf_;

    bool mousePress(QMouseEvent* event);
    bool mouseMove(QMouseEvent* event);
    bool mouseRelease(QMouseEvent* event);
    void eyedrop(paint::Pos p);
    void fill(paint::Pos p, bool erase);
    void selectPress(paint::Pos p);
    paint::CellEdit brushEdit(bool erase) const;
    std::vector<paint::Pos> shapePlaces(paint::Pos to) const;
    void stampAt(paint::Pos p);

    bool keyPress(QKeyEvent* event);
    bool toolKey(QKeyEvent* event);
    bool textKey(QKeyEvent* event);
    bool selectKey(QKeyEvent* event);
    void moveSelection(int lines, int columns);
    void moveTextCursor(paint::Pos p);
    void onCaretMoved();

    QMainWindow& window_;
    ArtView& view_;
    // Compared as addresses only: events may still come while the view is being destroyed.
    const QObject* viewport_ = nullptr;
    const QObject* viewObject_ = nullptr;
    EditorBuffer& buffer_;
    paint::Charset charset_ = paint::Charset::Cp1252;
    Tool tool_ = Tool::Text;
    int brushSize_ = 1;
    char32_t pickedChar_ = U' ';
    std::optional<paint::Block> stamp_;

    QToolBar* bar_ = nullptr;
    QActionGroup* toolGroup_ = nullptr;
    std::map<Tool, QAction*> toolActions_;
    QAction* filled_ = nullptr;
    QAction* mirrorColumns_ = nullptr;
    QAction* mirrorLines_ = nullptr;
    QAction* bold_ = nullptr;
    QAction* italics_ = nullptr;
    QAction* underline_ = nullptr;
    QAction* reverse_ = nullptr;
    ColourPalette* colours_ = nullptr;
    CharPalette* chars_ = nullptr;
    PaintOverlay* overlay_ = nullptr;

    // The drag in progress.
    std::unique_ptr<Stroke> stroke_;
    Qt::MouseButton button_ = Qt::NoButton;
    paint::Pos anchor_;
    paint::Pos last_;
    bool selecting_ = false;
    // Text tool.
    int textStartColumn_ = 0;
    std::int64_t caretSet_ = -1; // where the text cursor last put the editor's caret
};

} // namespace art
} // namespace vextil
