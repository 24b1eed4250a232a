// The Select tool's clipboard: IRC text with its codes and HTML out, IRC text in as a block
// that floats with the mouse until a click places it.
#include "art/art_view.h"
#include "art/tools/paint_overlay.h"
#include "art/tools/paint_state.h"
#include "art/tools/paint_tools.h"
#include "editor/editor_buffer.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>

namespace vextil::art {

void PaintTools::copy() {
    if (!overlay_->selection)
        return;
    // Made only to read the cells through its canvas; nothing is written.
    Stroke look(state_->buffer(), state_->charset());
    const paint::Block block = paint::copyBlock(look.canvas(), *overlay_->selection);
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(paint::blockToIrc(block)));
    data->setHtml(QString::fromStdString(paint::blockToHtml(block)));
    // The clipboard takes ownership of data, so it is not deleted here. It carries the same block
    // twice, as IRC text and as HTML.
    QGuiApplication::clipboard()->setMimeData(data);
    state_->showMessage(
        QStringLiteral("Copied %1 \u00D7 %2 cells").arg(block.width()).arg(block.height()));
}

void PaintTools::deleteSelection() {
    if (!overlay_->selection)
        return;
    std::unique_ptr<Stroke> s = state_->newStroke(false);
    paint::clearRect(s->canvas(), *overlay_->selection);
    // The selection itself stays, so the emptied cells can still be moved or pasted over.
    state_->endStroke(*s, overlay_->selection->topLeft);
}

void PaintTools::cut() {
    // The copy must come first, since the deletion clears the cells it reads.
    copy();
    deleteSelection();
}

void PaintTools::paste() {
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    // Every cell is checked before anything changes, so one character the charset cannot hold
    // refuses the whole block and leaves the tool, the selection and a block already floating as
    // they were.
    paint::Block block = paint::blockFromIrc(text.toStdString());
    for (const irc::Row& row : block.rows) {
        for (const irc::Cell& c : row) {
            if (!paint::canHold(state_->charset(), c.ch)) {
                state_->showMessage(
                    QStringLiteral("Not pasted: the document cannot hold \u201C%1\u201D")
                        .arg(QString::fromUcs4(&c.ch, 1)));
                return;
            }
        }
    }
    setTool(Tool::Select);
    const QPoint mouse = view_.viewport()->mapFromGlobal(QCursor::pos());
    // The block starts under the mouse if that is over the view, else at the selection's corner,
    // else at the start of the first visible line.
    overlay_->floatingAt = view_.viewport()->rect().contains(mouse) ? state_->posAt(mouse)
                           : overlay_->selection                    ? overlay_->selection->topLeft
                                                 : paint::Pos{view_.firstVisibleLine(), 0};
    overlay_->floating = std::move(block);
    // Cleared only now, because the place above may have come from the selection.
    setSelection(std::nullopt);
    state_->showMessage(QStringLiteral("Click to place the pasted cells; Escape cancels"));
}

} // namespace vextil::art
