/*
 * Builds the viewer window and connects its buttons to the view commands. Text comes from the
 * editor into the line box with Command4_Click, is painted from there into state_.FG by
 * Command1_Click or Command3_Click, and goes back to the editor with Command2_Click. The window
 * passes itself to the painting code as its ViewerHost, which is how that code reaches the message
 * box, the Drag box and the settings. The grid widget shows state_.FG by reference, and state_
 * also keeps the carried colours from one view to the next.
 */
#include "viewer/viewer_window.h"

#include "document/capacity.h"
#include "files/settings_record.h"
#include "textview/text_view.h"
#include "ui/app_icon.h"
#include "ui/colours.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/memory_guard.h"
#include "ui/twips.h"
#include "viewer/cell_grid_widget.h"
#include "viewer/line_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QPushButton>

#include <cmath>

namespace vextil::viewer {

using ui::FontKind;
using ui::twipRect;

namespace {

QCheckBox* makeCheckBox(QWidget* parent, const char* name, const QString& caption, double left,
                        const QString& tip) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(twipRect(left, 0, 855, 225));
    c->setToolTip(tip);
    return c;
}

// Controls with a surface of their own keep the system's colours when the window is recoloured.
void keepOwnWindowColour(QWidget& w) {
    QPalette pal = w.palette();
    // A role set on the widget's own palette is no longer inherited, so a later change of the
    // parent's palette does not reach it. The other roles are copied as they were.
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    w.setPalette(pal);
}

} // namespace

ViewerWindow::ViewerWindow(ui::WindowHost& host)
    : host_(host) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Vextil-Pelura"));
    setWindowIcon(ui::appIcon());
    setFont(ui::designFont(FontKind::Fixed, 9));

    // Listed from left to right, each 1560 twips after the one before; the numbers in the names do
    // not follow that order.
    const ui::ButtonRow<ViewerWindow> rows[] = {
        {"Command1", QStringLiteral("IRC View"), twipRect(600, 0, 975, 255),
         QStringLiteral("Show appearance as if through color capable IRC client"),
         &ViewerWindow::Command1_Click},
        {"Command4", QStringLiteral("Revert"), twipRect(2160, 0, 975, 255),
         QStringLiteral("Revert to lines in Vextil-Edit window"), &ViewerWindow::Command4_Click},
        {"Command3", QStringLiteral("Refresh"), twipRect(3720, 0, 975, 255),
         QStringLiteral("Redraws Pelura with modified lines"), &ViewerWindow::Command3_Click},
        {"Command2", QStringLiteral("Modify File"), twipRect(5280, 0, 975, 255),
         QStringLiteral("Appends current text to Vextil-Edit text"), &ViewerWindow::Command2_Click},
    };
    for (const auto& row : rows) {
        QPushButton* b = ui::makeButton(this, row.name, row.caption, row.geometry, row.tip);
        b->setFont(ui::designFont(FontKind::SansSerif, 8.25));
        connect(b, &QPushButton::clicked, this, row.handler);
    }

    dragBox_ = makeCheckBox(this, "Check2", QStringLiteral("Drag"), 7080,
                            QStringLiteral("When checked, the \"Refresh\" method simulates IRC "
                                           "\"drag\""));
    gridBox_ = makeCheckBox(this, "Check1", QStringLiteral("Grid"), 8520,
                            QStringLiteral("Show grid mask for each character"));
    // toggled, not clicked: setting the box from code runs the Grid command too.
    connect(gridBox_, &QCheckBox::toggled, this, &ViewerWindow::Check1_Click);

    // The box and the buffer both work on this one document, so it has to exist before either of
    // them.
    lineDocument_ = std::make_unique<document::Document>();
    lineBox_ = new textview::TextView(*lineDocument_, this);
    lineBox_->setObjectName(QStringLiteral("Text1"));
    lineBox_->setGeometry(twipRect(120, 360, 9735, 660));
    lineBox_->setFont(font());
    lineBox_->setToolTip(QStringLiteral("Allows advanced editing of Pelura window"));
    keepOwnWindowColour(*lineBox_);
    lineBuffer_ = std::make_unique<editor::EditorBuffer>(*lineDocument_);
    textview::answerNoticesIn(*lineBox_);

    grid_ = new CellGridWidget(state_.FG, this);
    grid_->setObjectName(QStringLiteral("FG"));
    grid_->setGeometry(twipRect(120, 1080, 7095, 3975));
    grid_->setFont(ui::designFont(FontKind::Fixed, 9));
    keepOwnWindowColour(*grid_);

    setBackColor(QColor(255, 0, 0));
    move(ui::twips(60), ui::twips(345));
    ui::setOuterSize(*this, 9975, 5040);

    // Has to come last: it uses the grid and the Grid box, and relies on the toggled connection
    // made above.
    Form_Load();
}

// Members are destroyed before QWidget deletes its children, so without the explicit deletes both
// widgets would outlive the cells and the document they refer to. A child deleted here leaves its
// parent's list and is not deleted again.
ViewerWindow::~ViewerWindow() {
    // The grid widget goes before the cells it shows, the text box before its document.
    delete grid_;
    delete lineBox_;
}

void ViewerWindow::setBackColor(const QColor& c) {
    ui::setBackColor(*this, c);
}

// Empties the cells only; the carried colours and the line box keep their contents.
void ViewerWindow::clearGrid() {
    state_.FG.clear();
}

void ViewerWindow::setGridChecked(bool checked) {
    gridBox_->setChecked(checked);
}

void ViewerWindow::Form_Load() {
    grid_->setColumnWidth(ui::twips(176));
    grid_->setRowHeight(ui::twips(290));
    // A stored 1.0 checks the box, and toggled then runs Check1_Click, which turns the lines on.
    // With any other value the new box stays unchecked, no signal is sent, and the widget keeps
    // its initial state without lines.
    gridBox_->setChecked(host_.settingsRecord().showGrid == 1.0f);
}

// Keeps the grid's top left corner and fits its size to the window: the left margin is repeated on
// the right, and a fifth of the top offset stays free below. With the grid at (8, 72) in a client
// area of 660 by 330, the width is 660 - 16 = 644 and the height 330 - 86.4 = 243.6, rounded to
// 244. Negative results, as for a minimised window, become 0.
void ViewerWindow::Form_Resize() {
    // A minimised window has no client area.
    const QSize client = isMinimized() ? QSize(0, 0) : size();
    const QPoint offset = grid_->pos();
    const double w = client.width() - 2.0 * offset.x();
    const double h = client.height() - 1.2 * offset.y();
    grid_->resize(w < 0 ? 0 : static_cast<int>(std::lround(w)),
                  h < 0 ? 0 : static_cast<int>(std::lround(h)));
}

void ViewerWindow::Check1_Click() {
    const bool on = gridBox_->isChecked();
    grid_->setGridLines(on ? 1 : 0);
    host_.settingsRecord().showGrid = on ? 1.0f : 0.0f;
}

// Paints over what the grid already holds: cells that the new view does not reach keep their old
// character and colours. Command3_Click empties the grid first.
void ViewerWindow::Command1_Click() {
    ui::guardMemory(this,
                    [this] { IrcView(state_, *this, lineBuffer_->text(), lineBuffer_->format()); });
}

void ViewerWindow::Command2_Click() {
    ui::guardMemory(this, [this] { modifyFile(); });
}

// Replaces the editor's whole text with that of the line box, then empties the grid. Without an
// editor document only the grid is emptied.
void ViewerWindow::modifyFile() {
    if (editor::EditorBuffer* editor = host_.editorDocument()) {
        editor::EditorBuffer& doc = *editor;
        const std::string text = lineBuffer_->text();
        // The document takes the viewer's text only within its capacity; refused, nothing
        // changes, the grid included.
        if (!document::capacity::admitsEdit(doc.size(), static_cast<std::int64_t>(text.size()))) {
            ui::inform(this, QString::fromLatin1(document::capacity::kTooLargeMessage),
                       ui::Icon::Exclamation);
            return;
        }
        // One step that Undo in the editor can take back, so that a mistaken overwrite of the
        // document is not final. The text is read as the viewer read it, which is the
        // document's format unless the document was converted since.
        if (doc.format() == lineBuffer_->format())
            doc.replaceText(text);
        else
            doc.replaceText(text, lineBuffer_->format());
    }
    clearGrid();
}

void ViewerWindow::Command3_Click() {
    ui::guardMemory(
        this, [this] { RefreshView(state_, *this, lineBuffer_->text(), lineBuffer_->format()); });
}

// Replaces whatever was typed in the line box; without an editor document it does nothing. The
// format travels with the text, because a later view cuts lines and counts characters by it.
void ViewerWindow::Command4_Click() {
    if (editor::EditorBuffer* editor = host_.editorDocument())
        ui::guardMemory(this,
                        [this, editor] { lineBuffer_->setText(editor->text(), editor->format()); });
}

void ViewerWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void ViewerWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Form_Resize asks isMinimized, and that answer can change without a resize event.
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void ViewerWindow::message(const std::string& text) {
    // The viewer's messages are plain ASCII, so reading them as Latin-1 keeps every character.
    ui::inform(this, QString::fromLatin1(text));
}

bool ViewerWindow::dragChecked() const {
    return dragBox_->isChecked();
}

// Hides the widget only; the cells in state_.FG can still be written meanwhile.
void ViewerWindow::setGridVisible(bool visible) {
    grid_->setVisible(visible);
}

const files::SettingsRecord& ViewerWindow::settings() const {
    return host_.settingsRecord();
}

} // namespace vextil::viewer
