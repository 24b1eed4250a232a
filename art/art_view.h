#pragma once

#include "art/line_cache.h"
#include "cells/cell_renderer.h"
#include "picture/reference_picture.h"

#include <QAbstractScrollArea>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <utility>

namespace vextil {

namespace editor {
class EditorBuffer;
}

namespace art {

class ArtGutter;

// The document as a channel shows it, every line, kept in step with the editor: each change
// re-reads only the lines it replaced, and the cell of the editor's caret (or the cells of its
// selection) is outlined and kept in view. A click on a cell puts the editor's caret on the
// byte that draws it.
class ArtView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr QRgb kBeyondLines = 0x808080;
    // Lines of default cells shown below a shorter document, to paint on.
    static constexpr int kCanvasLines = 24;

    ArtView(editor::EditorBuffer& buffer, const QFont& font, QWidget* parent = nullptr);
    ~ArtView() override;

    LineCache& cache() { return cache_; }
    const cells::CellRenderer& renderer() const { return renderer_; }
    editor::EditorBuffer& buffer() { return buffer_; }

    // Zoom steps; the zoom stays one of them.
    static const std::vector<qreal>& zoomSteps();
    void setZoom(qreal zoom);
    qreal zoom() const { return renderer_.zoom(); }
    void zoomIn();
    void zoomOut();
    // The zoom at which the widest line fills the view's width (between the smallest and the
    // largest step).
    void fitWidth();

    void setScheme(cells::Scheme scheme);
    cells::Scheme scheme() const { return renderer_.scheme(); }
    void setGrid(bool on);
    bool grid() const { return renderer_.grid(); }

    // Nick and channel for the playback limit; re-checks every line when they changed.
    void setCheck(const irc::LineCheckContext& context);

    // The caret: its line and the column of the cell it stands in (as of the last pass of the
    // event loop after a change).
    int caretLine() const { return caretLine_; }
    int caretColumn() const { return caretColumn_; }

    // A picture drawn with the cells to trace over (nothing: none). It is the view's alone: the
    // document and the exports never see it.
    void setReference(std::optional<picture::ReferencePicture> reference);
    const std::optional<picture::ReferencePicture>& reference() const { return reference_; }

    // A cell's place in the viewport (it may lie outside the visible part).
    QRect cellRect(int line, int column) const;
    // The line and column under a viewport point; line -1 below the last line.
    QPoint cellAt(QPoint viewportPos) const;
    int firstVisibleLine() const;
    // The lines drawn: the document's, less the empty one after a final line break.
    int shownLineCount() const;
    int lastVisibleLine() const;

Q_SIGNALS:
    void caretMoved();
    void marksChanged();
    void zoomChanged(qreal zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyZoom(qreal zoom);
    void onLinesChanged(int first, int removed, int added);
    void onSelectionChanged();
    // After changes: the caret, scroll bars and reading, once for all changes of one pass.
    void schedule();
    // Draws these lines again (those in view), and their gutter.
    void updateLines(int first, int last);
    void settle();
    void readSome();
    void updateScrollBars();
    void updateCaret();
    void ensureVisible(int line, int column);
    void paintSelection(QPainter& p, int first, int last);
    void layoutGutter();

    editor::EditorBuffer& buffer_;
    LineCache cache_;
    cells::CellRenderer renderer_;
    ArtGutter* gutter_ = nullptr;
    QTimer reader_;
    QTimer settle_;
    bool followCaret_ = false;
    std::pair<int, int> outlined_{0, 0}; // the lines the selection outline was last put on
    int caretLine_ = 0;
    int caretColumn_ = 0;
    std::optional<picture::ReferencePicture> reference_;
};

} // namespace art
} // namespace vextil
