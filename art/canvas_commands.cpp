/*
 * Offers the commands that reshape the whole art, in a menu of the window and partly in a context
 * menu on the selection. The commands that change the art go through run, which reads the buffer
 * into a reshape::ArtLines, lets a reshape function work on it, and writes back the changed runs
 * of lines in one call. The caret or the selection is read before that and captured by value, so
 * the operation does not depend on later moves. Selection and brush stay with PaintTools, which
 * this class only asks and tells.
 */
#include "art/canvas_commands.h"

#include "art/art_view.h"
#include "art/tools/paint_tools.h"
#include "document/capacity.h"
#include "editor/editor_buffer.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QStatusBar>

namespace vextil::art {

namespace {

// Milliseconds until the status bar drops a message by itself.
constexpr int kMessageMs = 6000;

// Cells are read and written in one of two charsets: whatever is not UTF-8 is taken as
// Windows-1252.
paint::Charset charsetOf(const editor::EditorBuffer& buffer) {
    return buffer.format().encoding == text::Encoding::Utf8 ? paint::Charset::Utf8
                                                            : paint::Charset::Cp1252;
}

// The bytes the runs replace, to weigh the result against the capacity before it is applied.
std::int64_t sizeAfter(const editor::EditorBuffer& buffer,
                       const std::vector<paint::LineRun>& runs) {
    // The runs' line numbers refer to the buffer as it still stands, so this must be called before
    // the runs are applied.
    std::int64_t size = buffer.size();
    const std::int64_t brk = static_cast<std::int64_t>(buffer.format().breakBytes().size());
    for (const paint::LineRun& r : runs) {
        std::int64_t old = 0;
        // Breaks between the lines of a run count as replaced, the one after its last line does
        // not. Three lines of 10, 20 and 30 bytes with two-byte breaks give 10 + 22 + 32 = 64;
        // with 50 new bytes the size falls by 14.
        for (int i = r.first; i < r.first + r.count; ++i)
            old += buffer.lineLength(i) + (i > r.first ? brk : 0);
        size += static_cast<std::int64_t>(r.bytes.size()) - old;
    }
    return size;
}

} // namespace

// The window becomes the QObject parent and so deletes this object. The view and the tools are
// held by reference and must exist already, since buildMenu uses the view.
CanvasCommands::CanvasCommands(QMainWindow& window, ArtView& view, PaintTools& tools)
    : QObject(&window)
    , window_(window)
    , view_(view)
    , tools_(tools) {
    buildMenu();
}

void CanvasCommands::buildMenu() {
    menu_ = new QMenu(QStringLiteral("&Canvas"), window_.menuBar());
    menu_->setObjectName(QStringLiteral("artCanvas"));
    window_.menuBar()->addMenu(menu_);
    // `slot` is generic so that both member functions and the flips' lambdas fit. The shortcuts
    // hold for the art window alone, so Ctrl+A in another window does not reach this menu.
    auto add = [this](const QString& text, const char* name, QKeySequence key, auto slot) {
        QAction* a = menu_->addAction(text, this, slot);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        return a;
    };
    add(QStringLiteral("&Size…"), "artCanvasSize", {}, &CanvasCommands::askSize);
    add(QStringLiteral("&Trim"), "artTrim", {}, &CanvasCommands::trim);
    menu_->addSeparator();
    add(QStringLiteral("Insert &Row"), "artInsertRow",
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down), &CanvasCommands::insertRow);
    add(QStringLiteral("&Delete Row"), "artDeleteRow",
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up), &CanvasCommands::deleteRow);
    add(QStringLiteral("Insert &Column"), "artInsertColumn",
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right), &CanvasCommands::insertColumn);
    add(QStringLiteral("D&elete Column"), "artDeleteColumn",
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left), &CanvasCommands::deleteColumn);
    menu_->addSeparator();
    add(QStringLiteral("Select &All"), "artSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A),
        &CanvasCommands::selectAll);
    add(QStringLiteral("Cr&op to Selection"), "artCrop", {}, &CanvasCommands::cropToSelection);
    add(QStringLiteral("&Brush from Selection"), "artStampBrush", {},
        &CanvasCommands::brushFromSelection);
    menu_->addSeparator();
    add(QStringLiteral("Flip &Horizontally"), "artFlipAcross", {},
        [this] { flip(paint::Flip::Horizontal); });
    add(QStringLiteral("Flip &Vertically"), "artFlipUpDown", {},
        [this] { flip(paint::Flip::Vertical); });
    add(QStringLiteral("Rotate 1&80°"), "artRotate", {}, &CanvasCommands::rotate180);

    selectionMenu_ = new QMenu(&view_);
    selectionMenu_->setObjectName(QStringLiteral("artSelectionMenu"));
    // The selection menu shares the very actions made above, looked up by object name, so a name
    // changed there must be changed here too. A null entry stands for a separator.
    for (const char* name : std::initializer_list<const char*>{
             "artFlipAcross", "artFlipUpDown", "artRotate", nullptr, "artCrop", "artStampBrush"}) {
        if (!name)
            selectionMenu_->addSeparator();
        else
            selectionMenu_->addAction(menu_->findChild<QAction*>(QLatin1String(name)));
    }
    // The viewport, not the view, gets the mouse's context menu events, and its coordinates are
    // what eventFilter passes to cellAt.
    view_.viewport()->installEventFilter(this);
}

// Takes the event over only when the Select tool is active and the pointer is over a selected
// cell; otherwise the event goes on as usual.
bool CanvasCommands::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ContextMenu || tools_.tool() != Tool::Select)
        return QObject::eventFilter(watched, event);
    auto* e = static_cast<QContextMenuEvent*>(event);
    const QPoint cell = view_.cellAt(e->pos());
    const std::optional<paint::CellRect> sel = selection();
    // cellAt gives x as the column and y as the line, while a cell position is written line first,
    // hence the swap.
    if (!sel || !sel->contains({cell.y(), cell.x()}))
        return QObject::eventFilter(watched, event);
    selectionMenu_->popup(e->globalPos());
    // True ends the event here, so the view does not answer the same click as well.
    return true;
}

// Reads the whole art anew on each call, so the size is current but not free on a long document.
QSize CanvasCommands::artSize() const {
    editor::EditorBuffer& buffer = view_.buffer();
    const reshape::ArtLines art([&buffer](int n) { return buffer.lineBytes(n); },
                                buffer.lineCount(), charsetOf(buffer));
    return {art.width(), art.lineCount()};
}

void CanvasCommands::showMessage(const QString& text) {
    window_.statusBar()->showMessage(text, kMessageMs);
}

// An empty rectangle counts as no selection, which spares the callers a second test.
std::optional<paint::CellRect> CanvasCommands::selection() const {
    std::optional<paint::CellRect> s = tools_.selection();
    if (s && s->isEmpty())
        return std::nullopt;
    return s;
}

// Nothing touches the buffer until the operation has been accepted, has changed something and fits
// the capacity. True therefore means the document was changed, and cropToSelection relies on that
// to move the selection.
bool CanvasCommands::run(const std::function<reshape::Outcome(reshape::ArtLines&)>& operation) {
    editor::EditorBuffer& buffer = view_.buffer();
    reshape::ArtLines art([&buffer](int n) { return buffer.lineBytes(n); }, buffer.lineCount(),
                          charsetOf(buffer));
    const reshape::Outcome out = operation(art);
    if (!out.refused.empty()) {
        showMessage(QString::fromStdString(out.refused));
        return false;
    }
    const std::vector<paint::LineRun> runs = art.changes(buffer.format().breakBytes());
    if (runs.empty())
        return false;
    // Weighed beforehand, so a result that is too large leaves the document as it was instead of
    // half replaced.
    if (!document::capacity::admitsEdit(buffer.size(), sizeAfter(buffer, runs))) {
        ui::inform(&window_, QString::fromUtf8(document::capacity::kTooLargeMessage),
                   ui::Icon::Exclamation);
        return false;
    }
    // The ranges are handed over together because their line numbers all refer to the unchanged
    // buffer. Applied one by one, a run that adds or drops lines would shift the ones after it.
    std::vector<editor::EditorBuffer::LineRange> ranges;
    for (const paint::LineRun& r : runs)
        ranges.push_back({r.first, r.count, r.bytes});
    buffer.replaceLineRanges(ranges);
    if (!out.skipped.empty())
        showMessage(
            QStringLiteral("Line %1 left as it was: it holds an IRC command, a sample "
                           "variable or bytes no cell gives back%2")
                .arg(out.skipped.front() + 1)
                .arg(out.skipped.size() > 1
                         ? QStringLiteral(" (and %1 more lines)").arg(out.skipped.size() - 1)
                         : QString()));
    return true;
}

bool CanvasCommands::setSize(int width, int height) {
    editor::EditorBuffer& buffer = view_.buffer();
    const reshape::ArtLines art([&buffer](int n) { return buffer.lineBytes(n); },
                                buffer.lineCount(), charsetOf(buffer));
    // Only a size that loses painted cells is asked about, with No as the default, so a stray
    // Enter cuts nothing. run then reads the buffer again rather than using this copy.
    if (reshape::sizeCutsArt(art, width, height)) {
        ui::Message m;
        m.text = QStringLiteral("The canvas of %1 × %2 cells cuts off painted cells. Cut them?")
                     .arg(width)
                     .arg(height);
        m.buttons = {ui::Button::Yes, ui::Button::No};
        m.icon = ui::Icon::Question;
        m.defaultButton = ui::Button::No;
        if (ui::dialogs().message(&window_, m) != ui::Button::Yes)
            return false;
    }
    return run([width, height](reshape::ArtLines& a) { return reshape::resize(a, width, height); });
}

void CanvasCommands::askSize() {
    const QSize now = artSize();
    QDialog dialog(&window_);
    dialog.setObjectName(QStringLiteral("artCanvasSizeDialog"));
    dialog.setWindowTitle(QStringLiteral("Canvas Size"));
    auto* form = new QFormLayout(&dialog);
    auto* width = new QSpinBox(&dialog);
    width->setRange(1, 100000);
    // Art without cells has width 0, below the range of the box, so it is offered as 1.
    width->setValue(std::max(1, now.width()));
    width->setAccessibleName(QStringLiteral("Width in cells"));
    auto* height = new QSpinBox(&dialog);
    height->setRange(1, 1000000);
    height->setValue(std::max(1, now.height()));
    height->setAccessibleName(QStringLiteral("Height in lines"));
    form->addRow(QStringLiteral("&Width (cells):"), width);
    form->addRow(QStringLiteral("&Height (lines):"), height);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() == QDialog::Accepted)
        setSize(width->value(), height->value());
}

// Rows and columns are inserted and deleted at the caret; a selection plays no part.
void CanvasCommands::insertRow() {
    const int line = view_.caretLine();
    run([line](reshape::ArtLines& a) { return reshape::insertRow(a, line); });
}

void CanvasCommands::deleteRow() {
    const int line = view_.caretLine();
    run([line](reshape::ArtLines& a) { return reshape::deleteRow(a, line); });
}

void CanvasCommands::insertColumn() {
    const int column = view_.caretColumn();
    run([column](reshape::ArtLines& a) { return reshape::insertColumn(a, column); });
}

void CanvasCommands::deleteColumn() {
    const int column = view_.caretColumn();
    run([column](reshape::ArtLines& a) { return reshape::deleteColumn(a, column); });
}

void CanvasCommands::selectAll() {
    const QSize size = artSize();
    // The tool is switched first: eventFilter offers the selection's menu only while Select is
    // active. A width of at least 1 keeps the rectangle from having no columns, so three blank
    // lines are selected as 1 by 3 cells.
    tools_.setTool(Tool::Select);
    tools_.setSelection(paint::CellRect{{0, 0}, std::max(1, size.width()), size.height()});
}

void CanvasCommands::cropToSelection() {
    const std::optional<paint::CellRect> rect = selection();
    if (!rect) {
        showMessage(QStringLiteral("Select the cells to keep first (Select tool, S)."));
        return;
    }
    if (run([rect](reshape::ArtLines& a) { return reshape::crop(a, *rect); }))
        tools_.setSelection(paint::CellRect{{0, 0}, rect->width, rect->height});
}

void CanvasCommands::trim() {
    run([](reshape::ArtLines& a) { return reshape::trim(a); });
}

void CanvasCommands::flip(paint::Flip flip) {
    // Unlike cropping, this needs no selection: the optional is passed on even when it has no
    // value. rotate180 does the same.
    const std::optional<paint::CellRect> rect = selection();
    run([rect, flip](reshape::ArtLines& a) { return reshape::flip(a, flip, rect); });
}

void CanvasCommands::rotate180() {
    const std::optional<paint::CellRect> rect = selection();
    run([rect](reshape::ArtLines& a) { return reshape::rotate180(a, rect); });
}

// Changes no line of the document, so it does not go through run. The rectangle is tested only to
// give the hint; the tools take the cells from their own selection.
void CanvasCommands::brushFromSelection() {
    const std::optional<paint::CellRect> rect = selection();
    if (!rect) {
        showMessage(QStringLiteral("Select the cells of the brush first (Select tool, S)."));
        return;
    }
    tools_.stampFromSelection();
}

} // namespace vextil::art
