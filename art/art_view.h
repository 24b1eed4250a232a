#pragma once

#include "art/line_cache.h"
#include "cells/cell_renderer.h"
#include "picture/reference_picture.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QTimer>

#include <cstdint>
#include <map>
#include <memory>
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

    // Draws a line as a stroke's row before the document has it (see LineCache::hold), its
    // columns firstCol to lastCol changed; the line's next change ends it.
    void showHeld(int line, const irc::Row& row, int firstCol, int lastCol);
    // Outlines the cell the caret goes to once a stroke's held rows are written, until then.
    void outlineHeld(int line, int column);
    // The brush outline moved over this area of the viewport: the cells under it stay as drawn.
    void overlayMoved(const QRect& area);
    // While on, every drawing draws all its cells again and leaves what was drawn before as it
    // was (to weigh the screen against a drawing afresh).
    void setDrawAfresh(bool on);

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
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    // The cells the selection outline is drawn around: lines first to last, and on one line
    // the columns c0 to c1 - 1 (a selection over several lines is drawn again line by line).
    struct Outline {
        int first = 0;
        int last = 0;
        int c0 = 0;
        int c1 = 0;
        bool wholeLines = true;
        friend bool operator==(const Outline&, const Outline&) = default;
    };
    Outline outline();
    // Asks for the drawing of what changed since the last time: the cells of the lines replaced
    // that look different, and the outline where it moved.
    void postUpdates();
    void askUpdates();
    // Draws the outline again where it was and where it goes, when it moved.
    void refreshOutline();
    void updateOutline(const Outline& o);
    // Draws the cells of these columns of a line again (those in view).
    void updateCells(int line, int firstCol, int lastCol);
    // Draws again the cells of a line that look different from the row it showed (`was`; the
    // whole line when that is not known).
    void updateChangedCells(int line, const cells::ShownLine* was);
    void paintCells(QPainter& p, const QRect& area);
    // The cells, the canvas below them and the reference picture over this area.
    void paintArt(QPainter& p, const QRect& area);
    // Brings drawn_ up to date over the region about to be drawn.
    void updateDrawn(const QRegion& region);
    // Asks for the drawing of this area of the viewport, whose cells changed.
    void redraw(const QRect& area);
    // The columns of a line that the selection from byte `start` to `end` covers.
    std::pair<int, int> selectedColumns(int line, std::int64_t start, std::int64_t end);
    // The last line the selection covers any cell of.
    int lastSelectedLine(std::int64_t start, std::int64_t end) const;
    void paintSelection(QPainter& p, int first, int last);
    void layoutGutter();

    editor::EditorBuffer& buffer_;
    LineCache cache_;
    cells::CellRenderer renderer_;
    ArtGutter* gutter_ = nullptr;
    QTimer reader_;
    QTimer settle_;
    bool followCaret_ = false;
    Outline outlined_;         // where the selection outline was last put
    bool outlineHeld_ = false; // outlined_ is a held stroke's caret cell, drawn in its place
    bool outlineStale_ = true;
    // Lines in view replaced one for one since the last drawing, with the rows they showed then
    // (null: not held).
    std::map<int, std::unique_ptr<cells::ShownLine>> replaced_;
    bool updatesPosted_ = false;
    QPointer<QWidget> filtered_; // the window whose drawing askUpdates() goes ahead of
    int caretLine_ = 0;
    int caretColumn_ = 0;
    std::optional<picture::ReferencePicture> reference_;
    // The viewport's cells as last drawn (without the selection outline), where drawnValid_
    // says they still are; the areas asked for since the last drawing because cells changed,
    // and because only an outline over them moved.
    QImage drawn_;
    QRegion drawnValid_;
    QRegion changed_;
    QRegion overlayOnly_;
    bool drawAfresh_ = false;
};

} // namespace art
} // namespace vextil
