/*
 * Shows the three names of the host's settings record in text boxes and writes them back only
 * through OK. The constructor builds the boxes and buttons, fixes the window's size and loads the
 * record last, since loading needs the boxes. OK checks every name before it changes anything,
 * then updates the record and tells the host. Reset and Cancel fill the boxes from the record
 * again. Apart from the buttons and keys, a change of the program's focus window can close the
 * dialog, which wasActive_ keeps track of.
 */
#include "files/settings_dialog.h"

#include "files/settings_record.h"

#include "files/settings_names.h"
#include "text/cp1252.h"
#include "ui/colours.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/twips.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

#include <array>
#include <optional>

namespace vextil::files {

using ui::FontKind;
using ui::twipRect;

namespace {

QLineEdit* makeNameBox(const char* frameName, const QString& caption, double top,
                       const QColor& back, const char* boxName, const QString& tip,
                       QWidget* window) {
    QWidget* frame = ui::makeFrame(window, frameName, caption, twipRect(120, top, 2055, 615), back,
                                   ui::designFont(FontKind::SansSerif, 8.25, true));

    auto* box = new QLineEdit(frame);
    box->setObjectName(QLatin1String(boxName));
    box->setGeometry(twipRect(240, 240, 1575, 285));
    box->setFont(ui::designFont(FontKind::Fixed, 9));
    box->setToolTip(tip);
    // No length limit of its own (Qt's is far beyond any name): OK checks the length.
    return box;
}

} // namespace

SettingsDialog::SettingsDialog(ui::WindowHost& host)
    : host_(host) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Vextil-Settings"));
    // A fixed single border with a close box only; it stays above every other window.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
    setFont(ui::designFont(FontKind::SansSerif, 8.25));

    myNickField_ = makeNameBox("Frame1", QStringLiteral("Your Nick"), 0, QColor(255, 0, 0), "Text1",
                               QStringLiteral("Enter and new nick for you"), this);
    azNickField_ = makeNameBox("Frame2", QStringLiteral("%AZ Nick"), 600, QColor(0, 0, 255),
                               "Text2", QStringLiteral("Enter and new nick for %az"), this);
    channelField_ = makeNameBox("Frame3", QStringLiteral("Channel Name"), 1200, QColor(0, 255, 0),
                                "Text3", QStringLiteral("Enter a new sample channel name"), this);

    // Each row ties a button's caption, place and tip to its handler, and the loop below makes and
    // connects them all alike, so another button needs only another row.
    const ui::ButtonRow<SettingsDialog> rows[] = {
        {"Command1", QStringLiteral("OK"), twipRect(2520, 120, 615, 255),
         QStringLiteral("Save settings and return to Vextil-Edit"),
         &SettingsDialog::Command1_Click},
        {"Command2", QStringLiteral("Cancel"), twipRect(2520, 600, 615, 255),
         QStringLiteral("Close without changing settings"), &SettingsDialog::Command2_Click},
        {"Command3", QStringLiteral("Reset"), twipRect(2520, 1080, 615, 255),
         QStringLiteral("Revert to previously saved settings"), &SettingsDialog::Command3_Click},
        {"Command4", QStringLiteral("Clr All"), twipRect(2520, 1560, 615, 255),
         QStringLiteral("Clear all fields"), &SettingsDialog::Command4_Click},
    };
    for (const auto& row : rows) {
        QPushButton* b = ui::makeButton(this, row.name, row.caption, row.geometry, row.tip);
        // An auto-default button with the focus would take Return as a click on itself; here
        // keyPressEvent gives Return the meaning of OK.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, row.handler);
    }

    // The window system's frame is known once the native window exists; the design size is the
    // outer one, frame included.
    create();
    ui::setOuterSize(*this, 3315, 1920);
    // Freezes the size that setOuterSize has just worked out, so it must come after that call.
    setFixedSize(size());
    ui::centreOnScreen(*this);

    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            &SettingsDialog::focusWindowChanged);
    Form_Load();
}

void SettingsDialog::Form_Load() {
    if (host_.editorDocument())
        ui::setBackColor(*this, host_.editorColour());
    showRecord();
}

// Reads the host's record afresh at each call. As only a successful OK writes to it from here,
// this brings back the last accepted names, with the spaces that centring put around them.
void SettingsDialog::showRecord() {
    myNickField_->setText(text::cp1252::decode(host_.settingsRecord().myNick));
    azNickField_->setText(text::cp1252::decode(host_.settingsRecord().azNick));
    channelField_->setText(text::cp1252::decode(host_.settingsRecord().channel));
}

// Works in three passes: all lengths, then all characters, then the writing. A refusal in the
// first two returns with the record and the boxes untouched and the dialog still open.
void SettingsDialog::Command1_Click() {
    const std::array<QLineEdit*, 3> boxes = {myNickField_, azNickField_, channelField_};
    // A name already 12 characters wide comes back from centredName unchanged, so repeated use of
    // OK does not shift it.
    std::array<std::optional<std::string>, 3> centred;
    bool allFit = true;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Taken as they stand: nothing is trimmed, spaces count.
        centred[i] = centredName(text::cp1252::encode(boxes[i]->text()));
        allFit = allFit && centred[i].has_value();
    }
    if (!allFit) {
        ui::inform(this, QStringLiteral("Nick and channel names must be 1 to 12 characters."));
        // The message speaks of all the names together, so the focus goes to the first box
        // whichever of them failed.
        myNickField_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // What the settings file would not give back as typed is refused, naming the character.
    for (QLineEdit* box : boxes) {
        // Looks at the box's own text, not the encoded bytes, so that the message can name the
        // character that was typed.
        if (const auto ch = unstorableInName(box->text())) {
            ui::inform(this, unstorableNameMessage(*ch));
            box->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setText(text::cp1252::decode(*centred[i]));
    host_.settingsRecord().myNick = *centred[0];
    host_.settingsRecord().azNick = *centred[1];
    host_.settingsRecord().channel = *centred[2];
    // Called once all three names are in the record, so the host finds them complete.
    host_.settingsChanged();
    close();
}

void SettingsDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Command1_Click();
        return;
    case Qt::Key_Escape:
        Command2_Click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void SettingsDialog::Command2_Click() {
    showRecord();
    close();
}

void SettingsDialog::Command3_Click() {
    showRecord();
}

// Only the boxes are emptied; the record keeps its names, so Reset can still bring them back, and
// OK refuses the empty boxes.
void SettingsDialog::Command4_Click() {
    myNickField_->clear();
    azNickField_->clear();
    channelField_->clear();
    myNickField_->setFocus(Qt::OtherFocusReason);
}

// Tries two kinds of ownership: first the chain of native transient parents, then the parents of
// the widget behind the window. The second finds a child window of the dialog whose native window
// has no transient parent set.
bool SettingsDialog::owns(QWindow* window) const {
    // The walk starts at the window itself, so the dialog's own window counts as owned.
    for (QWindow* w = window; w; w = w->transientParent()) {
        if (w == windowHandle())
            return true;
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() != window)
            continue;
        for (const QWidget* p = top; p; p = p->parentWidget()) {
            if (p == this)
                return true;
        }
    }
    return false;
}

// For example, the dialog gains the focus (wasActive_ becomes true), its message box opens (owned,
// still true), another program is used (null, no change), then the editor is clicked: not owned,
// so the dialog closes.
void SettingsDialog::focusWindowChanged(QWindow* now) {
    if (!now || !isVisible())
        return; // another program took the focus, or the dialog is already going
    if (owns(now)) {
        wasActive_ = true;
        return;
    }
    // While the dialog is opening, another window of the program may still receive the focus; that
    // must not close a dialog that has not yet been active.
    if (!wasActive_)
        return;
    // Cleared before the close is queued, so that a further focus change arriving first does not
    // queue a second one.
    wasActive_ = false;
    // Not from inside the activation change itself: closing destroys the window.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

} // namespace vextil::files
