/*
 * Sets up the painting window around a view: the overlay, the tool bar, the Edit menu, the
 * palettes, the shared state and the tools themselves. The bar and the tools are both built from
 * toolList(), and a tool's id ties it to its action. Choosing an action leads to setTool(), which
 * hands over from the current tool to the next and points the overlay at it. The view's signals go
 * to the current tool and the mirror axes. Construction order matters, as the tools need the
 * state, and the state needs the palettes and toggles.
 */
#include "art/tools/paint_tools.h"

#include "art/art_view.h"
#include "art/tools/char_palette.h"
#include "art/tools/colour_palette.h"
#include "art/tools/paint_overlay.h"
#include "art/tools/paint_state.h"
#include "art/tools/palette_accessible.h"
#include "art/tools/text_tool.h"
#include "art/tools/tool_list.h"
#include "editor/editor_buffer.h"

#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace vextil::art {

namespace {

// The bar owns the action. The object name is its fixed handle, apart from the text shown to the
// user.
QAction* checkable(QToolBar* bar, const QString& name, const QString& tip, const char* objectName) {
    QAction* a = bar->addAction(name);
    a->setObjectName(QLatin1String(objectName));
    a->setCheckable(true);
    a->setToolTip(tip);
    return a;
}

} // namespace

// The steps depend on each other: buildToolBar() fills the toggles and buildPalettes() makes the
// palettes that PaintState is given, and makeTools() needs both the state and the bar's actions.
PaintTools::PaintTools(QMainWindow& window, ArtView& view)
    : QObject(&window)
    , window_(window)
    , view_(view) {
    setObjectName(QStringLiteral("artPaintTools"));
    overlay_ = new PaintOverlay(view_);
    overlay_->setGeometry(view_.viewport()->rect());
    overlay_->show();
    PaintToggles toggles;
    buildToolBar(toggles);
    buildEditMenu();
    buildPalettes();
    state_ = std::make_unique<PaintState>(window_, view_, *overlay_, *colours_, *chars_, toggles);
    makeTools();
    viewport_ = view_.viewport();
    viewObject_ = &view_;
    view_.viewport()->installEventFilter(this);
    // Without tracking, Qt reports moves only while a button is down, and the brush outline could
    // not follow a hovering mouse.
    view_.viewport()->setMouseTracking(true);
    view_.installEventFilter(this);
    // current_ is used unchecked, so a tool must be set before the view reports a caret move;
    // setTool() at the end of the constructor sees to that.
    connect(&view_, &ArtView::caretMoved, this, [this] { current_->caretMoved(); });
    // The document's width and height move the mirror axes, whichever window changed them.
    connect(&view_, &ArtView::marksChanged, this, [this] { state_->updateMirrorAxes(); });
    // A click puts the editor's caret on the cell, as the view did before it could paint.
    setTool(Tool::Text);
}

// The overlay holds a plain pointer to the current tool and calls it when painting. Clearing it
// keeps a late repaint from using a tool that is gone.
PaintTools::~PaintTools() {
    // The overlay, the view's, may outlive the tools while the window goes.
    if (overlay_)
        overlay_->tool = nullptr;
}

void PaintTools::makeTools() {
    for (const ToolEntry& entry : toolList()) {
        tools_.push_back(entry.make(*state_));
        AbstractTool* tool = tools_.back().get();
        // Connected to triggered, not toggled: setTool() checks the action itself, which emits
        // toggled only, so it does not call itself again. The id is copied because the loop's
        // variable ends with each pass.
        connect(toolActions_.at(tool->id()), &QAction::triggered, this,
                [this, id = tool->id()] { setTool(id); });
    }
}

void PaintTools::buildToolBar(PaintToggles& toggles) {
    // Down the left edge, as art editors keep their tools: across the top the tools and toggles
    // do not fit the window's width and would hide behind a "»".
    bar_ = new QToolBar(QStringLiteral("Tools"), &window_);
    window_.addToolBar(Qt::LeftToolBarArea, bar_);
    bar_->setObjectName(QStringLiteral("artToolBar"));
    bar_->setFocusPolicy(Qt::NoFocus);
    // The group is exclusive by default, so checking one tool's action unchecks the one before.
    toolGroup_ = new QActionGroup(this);
    for (const ToolEntry& entry : toolList()) {
        const ToolInfo info = entry.describe();
        QAction* a = checkable(bar_, info.name, toolTipOf(info), info.objectName);
        toolGroup_->addAction(a);
        toolActions_[info.id] = a;
    }
    buildToggles(toggles);
    // Runs after the toggles are added so that their buttons are covered too. A click on the bar
    // then leaves the keyboard focus where it was.
    for (QWidget* w : bar_->findChildren<QWidget*>())
        w->setFocusPolicy(Qt::NoFocus);
}

void PaintTools::buildToggles(PaintToggles& t) {
    bar_->addSeparator();
    t.filled = checkable(bar_, QStringLiteral("Filled"), QStringLiteral("Rectangles filled (G)"),
                         "artFilled");
    t.mirrorColumns =
        checkable(bar_, QStringLiteral("Mirror"),
                  QStringLiteral("Mirror strokes around the middle column (M)"), "artMirror");
    t.mirrorLines = checkable(bar_, QStringLiteral("Mirror Lines"),
                              QStringLiteral("Mirror strokes around the middle line too (Shift+M)"),
                              "artMirrorLines");
    // state_ does not exist yet when this is connected. The lambda reads it only when the toggle
    // changes, which must not happen before the constructor has made it.
    connect(t.mirrorColumns, &QAction::toggled, this, [this] { state_->updateMirrorAxes(); });
    connect(t.mirrorLines, &QAction::toggled, this, [this] { state_->updateMirrorAxes(); });
    bar_->addSeparator();
    t.bold =
        checkable(bar_, QStringLiteral("Bold"), QStringLiteral("Bold text (Ctrl+B)"), "artBold");
    t.italics = checkable(bar_, QStringLiteral("Italics"), QStringLiteral("Italic text (Ctrl+I)"),
                          "artItalics");
    t.underline = checkable(bar_, QStringLiteral("Underline"),
                            QStringLiteral("Underlined text (Ctrl+U)"), "artUnderline");
    t.reverse = checkable(bar_, QStringLiteral("Reverse"), QStringLiteral("Reversed text (Ctrl+R)"),
                          "artReverse");
}

void PaintTools::buildEditMenu() {
    QMenuBar* bar = window_.menuBar();
    QMenu* edit = new QMenu(QStringLiteral("&Edit"), bar);
    edit->setObjectName(QStringLiteral("artEdit"));
    // Behind File, in front of the others.
    const QList<QAction*> menus = bar->actions();
    // With File and View in the bar, Edit goes in front of View. With File alone there is no
    // second menu, and a null position appends, which again puts Edit behind File.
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
    // Closable is left out, so the dock has no close button: it can be moved and floated but not
    // dismissed.
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto* box = new QWidget(dock);
    auto* layout = new QVBoxLayout(box);
    box->setAccessibleName(QStringLiteral("Palette"));
    installPaletteAccessibility();
    colours_ = new ColourPalette(box);
    colours_->setAccessibleName(QStringLiteral("Colour palette"));
    chars_ = new CharPalette(paint::Charset::Cp1252, box);
    chars_->setAccessibleName(QStringLiteral("Character palette"));
    layout->addWidget(colours_);
    layout->addWidget(chars_);
    layout->addStretch();
    dock->setWidget(box);
    dock->setFocusPolicy(Qt::NoFocus);
    window_.addDockWidget(Qt::RightDockWidgetArea, dock);
    // The Text tool is made current before the character is typed, whichever tool was in use. If
    // it is current already, setTool() is not called.
    connect(chars_, &CharPalette::chosen, this, [this](char32_t ch) {
        if (tool() != Tool::Text)
            setTool(Tool::Text);
        typeChar(ch);
    });
}

// Each id asked for must have an entry in toolList(). For any other id the end is reached, which
// is undefined behaviour and not an error the caller can handle.
AbstractTool& PaintTools::toolOf(Tool id) const {
    for (const std::unique_ptr<AbstractTool>& t : tools_)
        if (t->id() == id)
            return *t;
    Q_UNREACHABLE();
}

// The cast is unchecked: the entry for Tool::Text has to make a TextTool.
TextTool& PaintTools::textTool() const {
    return static_cast<TextTool&>(toolOf(Tool::Text));
}

void PaintTools::setTool(Tool id) {
    AbstractTool& next = toolOf(id);
    // A click has checked the action already; this is for calls from code, such as the
    // constructor's or the character palette's.
    toolActions_.at(id)->setChecked(true);
    // The old outline may not suit the new tool; the next mouse move sets it again.
    overlay_->setBrush(std::nullopt);
    // Choosing the current tool again skips the handover, so its drag and its own state are left
    // alone. On the first call there is no tool to deactivate.
    if (&next != current_) {
        if (current_)
            current_->deactivate();
        // A drag ends with the tool that began it.
        button_ = Qt::NoButton;
        current_ = &next;
        overlay_->tool = current_;
        current_->activate();
    }
    view_.viewport()->setCursor(next.info().cursor);
    overlay_->update();
}

// The state and the palette change first, so a tool that reads the charset from the state in
// charsetChanged() finds the new one. Each tool is also given its action, which it can disable.
void PaintTools::setCharset(paint::Charset charset) {
    state_->setCharset(charset);
    chars_->setCharset(charset);
    for (const std::unique_ptr<AbstractTool>& t : tools_)
        t->charsetChanged(charset, *toolActions_.at(t->id()));
    // Checked after all tools have been told, since a tool may have been disabled just now. The
    // brush takes over then, so the current tool is not one the user cannot choose.
    if (!toolActions_.at(tool())->isEnabled())
        setTool(Tool::Brush);
}

} // namespace vextil::art
