#include "art/tools/paint_tools.h"

#include "art/art_view.h"
#include "art/shown_line.h"
#include "art/tools/char_palette.h"
#include "art/tools/colour_palette.h"
#include "art/tools/paint_overlay.h"
#include "art/tools/palette_accessible.h"
#include "editor/editor_buffer.h"

#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace vextil::art {

namespace {

constexpr int kMessageMs = 8000;

QAction* checkable(QToolBar* bar, const QString& name, const QString& tip, const char* objectName) {
    QAction* a = bar->addAction(name);
    a->setObjectName(QLatin1String(objectName));
    a->setCheckable(true);
    a->setToolTip(tip);
    return a;
}

int floorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

PaintTools::PaintTools(QMainWindow& window, ArtView& view)
    : QObject(&window)
    , window_(window)
    , view_(view)
    , buffer_(view.buffer()) {
    setObjectName(QStringLiteral("artPaintTools"));
    overlay_ = new PaintOverlay(view_);
    overlay_->setGeometry(view_.viewport()->rect());
    overlay_->show();
    buildToolBar();
    buildEditMenu();
    buildPalettes();
    viewport_ = view_.viewport();
    viewObject_ = &view_;
    view_.viewport()->installEventFilter(this);
    view_.viewport()->setMouseTracking(true);
    view_.installEventFilter(this);
    connect(&view_, &ArtView::caretMoved, this, &PaintTools::onCaretMoved);
    // The document's width and height move the mirror axes, whichever window changed them.
    connect(&view_, &ArtView::marksChanged, this, &PaintTools::updateMirrorAxes);
    // A click puts the editor's caret on the cell, as the view did before it could paint.
    setTool(Tool::Text);
}

PaintTools::~PaintTools() = default;

QAction* PaintTools::addTool(Tool tool, const QString& name, const QString& key,
                             const char* objectName) {
    QAction* a = bar_->addAction(name);
    a->setObjectName(QLatin1String(objectName));
    a->setCheckable(true);
    a->setToolTip(QStringLiteral("%1 (%2)").arg(name, key));
    toolGroup_->addAction(a);
    toolActions_[tool] = a;
    connect(a, &QAction::triggered, this, [this, tool] { setTool(tool); });
    return a;
}

void PaintTools::buildToolBar() {
    // Down the left edge, as art editors keep their tools: across the top the tools and toggles
    // do not fit the window's width and would hide behind a "»".
    bar_ = new QToolBar(QStringLiteral("Tools"), &window_);
    window_.addToolBar(Qt::LeftToolBarArea, bar_);
    bar_->setObjectName(QStringLiteral("artToolBar"));
    bar_->setFocusPolicy(Qt::NoFocus);
    toolGroup_ = new QActionGroup(this);
    addTool(Tool::Brush, QStringLiteral("Brush"),
            QStringLiteral("B; [ and ] size, right button erases"), "artBrush");
    addTool(Tool::Text, QStringLiteral("Text"), QStringLiteral("T"), "artText");
    addTool(Tool::Fill, QStringLiteral("Fill"), QStringLiteral("F"), "artFill");
    addTool(Tool::Eyedropper, QStringLiteral("Eyedropper"),
            QStringLiteral("I, or Ctrl+click or Alt+click"), "artEyedropper");
    addTool(Tool::Select, QStringLiteral("Select"), QStringLiteral("S"), "artSelect");
    addTool(Tool::Line, QStringLiteral("Line"), QStringLiteral("L"), "artLine");
    addTool(Tool::Rectangle, QStringLiteral("Rectangle"), QStringLiteral("R"), "artRectangle");
    addTool(Tool::HalfBlock, QStringLiteral("Half Block"),
            QStringLiteral("H; paints the upper or lower half of a cell, left button in the "
                           "foreground colour, right in the background"),
            "artHalfBlock");
    addTool(Tool::Stamp, QStringLiteral("Stamp"),
            QStringLiteral("P; paints the cells of Canvas > Brush from Selection, its default "
                           "cells leaving the art as it is"),
            "artStamp");
    bar_->addSeparator();
    filled_ = checkable(bar_, QStringLiteral("Filled"), QStringLiteral("Rectangles filled (G)"),
                        "artFilled");
    mirrorColumns_ =
        checkable(bar_, QStringLiteral("Mirror"),
                  QStringLiteral("Mirror strokes around the middle column (M)"), "artMirror");
    mirrorLines_ = checkable(bar_, QStringLiteral("Mirror Lines"),
                             QStringLiteral("Mirror strokes around the middle line too (Shift+M)"),
                             "artMirrorLines");
    connect(mirrorColumns_, &QAction::toggled, this, &PaintTools::updateMirrorAxes);
    connect(mirrorLines_, &QAction::toggled, this, &PaintTools::updateMirrorAxes);
    bar_->addSeparator();
    bold_ =
        checkable(bar_, QStringLiteral("Bold"), QStringLiteral("Bold text (Ctrl+B)"), "artBold");
    italics_ = checkable(bar_, QStringLiteral("Italics"), QStringLiteral("Italic text (Ctrl+I)"),
                         "artItalics");
    underline_ = checkable(bar_, QStringLiteral("Underline"),
                           QStringLiteral("Underlined text (Ctrl+U)"), "artUnderline");
    reverse_ = checkable(bar_, QStringLiteral("Reverse"), QStringLiteral("Reversed text (Ctrl+R)"),
                         "artReverse");
    for (QWidget* w : bar_->findChildren<QWidget*>())
        w->setFocusPolicy(Qt::NoFocus);
}

void PaintTools::buildEditMenu() {
    QMenuBar* bar = window_.menuBar();
    QMenu* edit = new QMenu(QStringLiteral("&Edit"), bar);
    edit->setObjectName(QStringLiteral("artEdit"));
    // Behind File, in front of the others.
    const QList<QAction*> menus = bar->actions();
    bar->insertMenu(menus.size() > 1 ? menus.at(1) : nullptr, edit);
    auto add = [&](const QString& text, const char* name, QList<QKeySequence> keys, auto slot) {
        QAction* a = edit->addAction(text, this, slot);
        a->setObjectName(QLatin1String(name));
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        return a;
    };
    add(QStringLiteral("&Undo"), "artUndo", {QKeySequence(Qt::CTRL | Qt::Key_Z)},
        &PaintTools::undo);
    add(QStringLiteral("&Redo"), "artRedo",
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
        &PaintTools::redo);
    edit->addSeparator();
    add(QStringLiteral("Cu&t"), "artCut", {QKeySequence(Qt::CTRL | Qt::Key_X)}, &PaintTools::cut);
    add(QStringLiteral("&Copy"), "artCopy", {QKeySequence(Qt::CTRL | Qt::Key_C)},
        &PaintTools::copy);
    add(QStringLiteral("&Paste"), "artPaste", {QKeySequence(Qt::CTRL | Qt::Key_V)},
        &PaintTools::paste);
    add(QStringLiteral("&Delete"), "artDelete", {QKeySequence(Qt::Key_Delete)},
        &PaintTools::deleteSelection);
}

void PaintTools::buildPalettes() {
    auto* dock = new QDockWidget(QStringLiteral("Palette"), &window_);
    dock->setObjectName(QStringLiteral("artPaletteDock"));
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto* box = new QWidget(dock);
    auto* layout = new QVBoxLayout(box);
    box->setAccessibleName(QStringLiteral("Palette"));
    installPaletteAccessibility();
    colours_ = new ColourPalette(box);
    colours_->setAccessibleName(QStringLiteral("Colour palette"));
    chars_ = new CharPalette(charset_, box);
    chars_->setAccessibleName(QStringLiteral("Character palette"));
    layout->addWidget(colours_);
    layout->addWidget(chars_);
    layout->addStretch();
    dock->setWidget(box);
    dock->setFocusPolicy(Qt::NoFocus);
    window_.addDockWidget(Qt::RightDockWidgetArea, dock);
    connect(chars_, &CharPalette::chosen, this, [this](char32_t ch) {
        if (tool_ != Tool::Text)
            setTool(Tool::Text);
        typeChar(ch);
    });
}

void PaintTools::setTool(Tool tool) {
    tool_ = tool;
    toolActions_.at(tool)->setChecked(true);
    overlay_->preview.clear();
    overlay_->setBrush(std::nullopt);
    if (tool != Tool::Select) {
        overlay_->selection.reset();
        overlay_->floating.reset();
    }
    // The Text tool types only where a click put its typing place; until then the letters
    // choose tools.
    if (tool != Tool::Text)
        overlay_->textCursor.reset();
    view_.viewport()->setCursor(tool == Tool::Text ? Qt::IBeamCursor : Qt::CrossCursor);
    overlay_->update();
}

void PaintTools::setCharset(paint::Charset charset) {
    charset_ = charset;
    chars_->setCharset(charset);
    // The half blocks are characters only a UTF-8 document holds.
    QAction* half = toolActions_.at(Tool::HalfBlock);
    const bool utf8 = charset == paint::Charset::Utf8;
    half->setEnabled(utf8);
    half->setToolTip(utf8 ? QStringLiteral("Half Block (H): the upper or lower half of a cell, "
                                           "left button in the foreground colour, right in the "
                                           "background")
                          : QStringLiteral("Half Block needs a UTF-8 document: convert it in "
                                           "the editor with File > Encoding > Convert to UTF-8"));
    if (!utf8 && tool_ == Tool::HalfBlock)
        setTool(Tool::Brush);
}

void PaintTools::setBrushSize(int size) {
    brushSize_ = paint::nextBrushSize(size, 0);
    showMessage(QStringLiteral("Brush size %1").arg(brushSize_));
}

bool PaintTools::filledShapes() const {
    return filled_->isChecked();
}

void PaintTools::setMirror(bool columns, bool lines) {
    mirrorColumns_->setChecked(columns);
    mirrorLines_->setChecked(lines);
}

bool PaintTools::mirrorColumns() const {
    return mirrorColumns_->isChecked();
}

bool PaintTools::mirrorLines() const {
    return mirrorLines_->isChecked();
}

paint::Mirror PaintTools::mirror() const {
    paint::Mirror m;
    m.columns = mirrorColumns();
    m.lines = mirrorLines();
    m.width = std::max(1, view_.cache().widest());
    m.height = view_.shownLineCount();
    return m;
}

void PaintTools::updateMirrorAxes() {
    const paint::Mirror m = mirror();
    const int width = m.columns ? m.width : -1;
    const int height = m.lines ? m.height : -1;
    // Called after every change: repaint only when an axis moved.
    if (width == overlay_->mirrorWidth && height == overlay_->mirrorHeight)
        return;
    overlay_->mirrorWidth = width;
    overlay_->mirrorHeight = height;
    overlay_->update();
}

paint::Pos PaintTools::posAt(QPoint p) const {
    const QSize c = view_.renderer().cellSize();
    return {floorDiv(p.y() + view_.verticalScrollBar()->value(), c.height()),
            floorDiv(p.x() + view_.horizontalScrollBar()->value(), c.width())};
}

std::unique_ptr<Stroke> PaintTools::newStroke(bool mirrored) {
    return std::make_unique<Stroke>(buffer_, charset_, mirrored ? mirror() : paint::Mirror{});
}

void PaintTools::caretTo(paint::Pos p) {
    if (p.line < 0 || p.line >= buffer_.lineCount())
        return;
    const ShownLine& shown = view_.cache().shown(p.line);
    const auto length = static_cast<std::uint32_t>(buffer_.lineLength(p.line));
    caretSet_ = buffer_.lineStartByte(p.line) + byteOfColumn(shown, std::max(0, p.column), length);
    buffer_.setSelStart(caretSet_);
}

void PaintTools::flushAt(Stroke& stroke, paint::Pos at) {
    stroke.flush();
    if (stroke.wrote())
        caretTo(at);
}

void PaintTools::endStroke(Stroke& stroke, paint::Pos at) {
    flushAt(stroke, at);
    const QString skipped = stroke.skippedMessage();
    if (!skipped.isEmpty())
        showMessage(skipped);
    updateMirrorAxes();
}

void PaintTools::showMessage(const QString& text) {
    window_.statusBar()->showMessage(text, kMessageMs);
}

std::optional<paint::Pos> PaintTools::textCursor() const {
    return overlay_->textCursor;
}

void PaintTools::setTextCursor(paint::Pos p) {
    textStartColumn_ = p.column;
    moveTextCursor(p);
}

std::optional<paint::CellRect> PaintTools::selection() const {
    return overlay_->selection;
}

void PaintTools::setSelection(std::optional<paint::CellRect> rect) {
    overlay_->selection = rect;
    overlay_->update();
}

void PaintTools::stampFromSelection() {
    const std::optional<paint::CellRect> sel = overlay_->selection;
    if (!sel || sel->isEmpty())
        return;
    Stroke look(buffer_, charset_);
    stamp_ = paint::copyBlock(look.canvas(), *sel);
    setTool(Tool::Stamp);
    showMessage(QStringLiteral("Stamp: %1 × %2 cells").arg(stamp_->width()).arg(stamp_->height()));
}

bool PaintTools::floating() const {
    return overlay_->floating.has_value();
}

void PaintTools::undo() {
    buffer_.undo();
}

void PaintTools::redo() {
    buffer_.redo();
}

bool PaintTools::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport_) {
        switch (event->type()) {
        case QEvent::Resize:
            overlay_->setGeometry(view_.viewport()->rect());
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return mousePress(static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove:
            return mouseMove(static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease:
            return mouseRelease(static_cast<QMouseEvent*>(event));
        case QEvent::Leave:
            overlay_->setBrush(std::nullopt);
            break;
        default:
            break;
        }
        return false;
    }
    if (watched == viewObject_) {
        if (event->type() == QEvent::ShortcutOverride && tool_ == Tool::Text &&
            overlay_->textCursor) {
            // Typed text goes into the cells, not to the window's one-key shortcuts.
            auto* k = static_cast<QKeyEvent*>(event);
            if (!k->text().isEmpty() && k->text().at(0).isPrint() &&
                !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                event->accept();
            return false;
        }
        if (event->type() == QEvent::KeyPress)
            return keyPress(static_cast<QKeyEvent*>(event));
    }
    return false;
}

} // namespace vextil::art
