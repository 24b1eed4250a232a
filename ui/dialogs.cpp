/*
 * Shows message boxes and file dialogs with Qt, behind an interface whose implementation can be
 * swapped. dialogs() gives the replacement set by setDialogs(), or else the one QtDialogs object;
 * inform() and confirmOverwrite() fill in a Message and go the same way. A message box maps the
 * program's buttons to Qt's and the clicked one back, and a file request ends in one path or
 * nothing.
 */
#include "ui/dialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace vextil::ui {

namespace {

// NoButton is a signal to message(), which then builds the button from customButton().
QMessageBox::StandardButton toQt(Button b) {
    switch (b) {
    case Button::Ok:
        return QMessageBox::Ok;
    case Button::Yes:
        return QMessageBox::Yes;
    case Button::No:
        return QMessageBox::No;
    case Button::Cancel:
        return QMessageBox::Cancel;
    default:
        return QMessageBox::NoButton;
    }
}

// The buttons without a standard one of Qt's: caption (with its access key, as Qt's own have)
// and role.
std::pair<QString, QMessageBox::ButtonRole> customButton(Button b) {
    switch (b) {
    case Button::Recover:
        return {QStringLiteral("&Recover"), QMessageBox::AcceptRole};
    case Button::Discard:
        return {QStringLiteral("&Discard"), QMessageBox::DestructiveRole};
    default:
        return {QStringLiteral("&Later"), QMessageBox::RejectRole};
    }
}

QMessageBox::Icon toQt(Icon i) {
    switch (i) {
    case Icon::None:
        return QMessageBox::NoIcon;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

class QtDialogs final : public Dialogs {
public:
    Button message(QWidget* parent, const Message& m) override {
        QMessageBox box(toQt(m.icon), m.title, m.text, QMessageBox::NoButton, parent);
        // Remembers which Button each Qt button stands for, as the custom ones have no standard
        // code to map back from.
        std::vector<std::pair<QAbstractButton*, Button>> shown;
        for (Button b : m.buttons) {
            QAbstractButton* added = nullptr;
            if (toQt(b) != QMessageBox::NoButton) {
                added = box.addButton(toQt(b));
            } else {
                const auto [caption, role] = customButton(b);
                added = box.addButton(caption, role);
            }
            shown.emplace_back(added, b);
            // A default that is not among the buttons matches nothing here and leaves the choice
            // to Qt.
            if (b == m.defaultButton)
                box.setDefaultButton(qobject_cast<QPushButton*>(added));
        }
        box.exec();
        for (const auto& [button, b] : shown) {
            if (button == box.clickedButton())
                return b;
        }
        return m.buttons.size() == 1 ? m.buttons.front() : Button::Cancel;
    }

    std::optional<QString> fileName(QWidget* parent, const FileRequest& r) override {
        // Qt's own dialog, so that it looks and behaves the same on every desktop.
        QFileDialog dialog(parent);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setAcceptMode(r.mode == FileMode::Open ? QFileDialog::AcceptOpen
                                                      : QFileDialog::AcceptSave);
        dialog.setFileMode(r.mode == FileMode::Open ? QFileDialog::ExistingFile
                                                    : QFileDialog::AnyFile);
        // The document commands ask about overwriting themselves.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.setNameFilters(r.filters);
        if (!r.selectedFilter.isEmpty())
            dialog.selectNameFilter(r.selectedFilter);
        // "*.*" has always meant every file, also one without a dot, which Qt would hide. The
        // dialog sets the filter's own patterns when the user picks it; widen them after that.
        auto starDotStarIsEveryFile = [&dialog](const QString& filter) {
            if (!filter.contains(QLatin1String("(*.*)")))
                return;
            if (auto* model = dialog.findChild<QFileSystemModel*>())
                model->setNameFilters({QStringLiteral("*")});
        };
        // Queued, so the patterns are widened from the event loop, once the dialog has applied its
        // own. With the dialog as context the connection ends with it, which the captured
        // reference needs.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, starDotStarIsEveryFile,
                         Qt::QueuedConnection);
        // The signal comes from the user's pick, not from selectNameFilter(), so the filter in
        // force at the start is widened by a direct call.
        starDotStarIsEveryFile(dialog.selectedNameFilter());
        if (!r.initialPath.isEmpty())
            dialog.selectFile(r.initialPath);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    }
};

QtDialogs& qtDialogs() {
    static QtDialogs d;
    return d;
}

// Not owned. Null stands for Qt's dialogs, so a replacement has to stay alive until setDialogs()
// puts another or nullptr in its place.
Dialogs* current = nullptr;

} // namespace

Dialogs& dialogs() {
    return current ? *current : qtDialogs();
}

void setDialogs(Dialogs* replacement) {
    current = replacement;
}

void inform(QWidget* parent, const QString& text, Icon icon, const QString& title) {
    Message m;
    m.text = text;
    m.icon = icon;
    m.title = title;
    dialogs().message(parent, m);
}

bool confirmOverwrite(QWidget* parent) {
    Message question;
    question.text = QStringLiteral("Overwrite existing file?");
    question.buttons = {Button::Yes, Button::No};
    question.icon = Icon::Question;
    question.defaultButton = Button::No;
    // Anything but Yes keeps the file, also the Cancel that message() gives for a box closed
    // without a button.
    return dialogs().message(parent, question) == Button::Yes;
}

} // namespace vextil::ui
