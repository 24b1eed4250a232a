#include "app/app_context.h"
#include "app/editor_window.h"
#include "files/document_file.h"
#include "recovery/recovery_journal.h"
#include "ui/dialogs.h"
#include "viewer/viewer_window.h"

#include <QFileInfo>

namespace vextil {

namespace {

const QStringList& documentFilters() {
    static const QStringList filters = {
        QStringLiteral("All Files (*.*)"),
        QStringLiteral("Text Files (*.txt)"),
        QStringLiteral("Batch Files (*.bat)"),
    };
    return filters;
}

} // namespace

QString EditorWindow::titleText(const QString& text) {
    // Qt reads "[*]" in a window title as the place of the modified mark; a file name may
    // hold it.
    QString t = text;
    return t.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

QString EditorWindow::askDocumentPath(bool forSaving) {
    ui::FileRequest request;
    request.mode = forSaving ? ui::FileMode::Save : ui::FileMode::Open;
    request.filters = documentFilters();
    request.selectedFilter = documentFilters().at(1);
    request.initialPath = dialogFileName_;
    const std::optional<QString> chosen = ui::dialogs().fileName(this, request);
    if (!chosen || chosen->isEmpty())
        return QString();
    dialogFileName_ = *chosen;
    return *chosen;
}

bool EditorWindow::LoadDocument(const QString& path) {
    const std::optional<std::string> bytes = readDocument(path);
    if (!bytes) {
        // One message for every cause, a missing file included.
        ui::inform(this, QStringLiteral("Vextil-Edit has about a 32KB file size limit!"),
                   ui::Icon::Exclamation, QStringLiteral("Vextil32"));
        return false;
    }
    buffer().setText(*bytes);
    setWindowTitle(titleText(QStringLiteral("Vextil-Edit: ") + path));
    documentIsFile(path);
    return true;
}

bool EditorWindow::SaveDocument(const QString& path) {
    auto fail = [this] {
        ui::inform(this, QStringLiteral("Error occurred while trying to close file, please retry."),
                   ui::Icon::Exclamation);
        buffer().focus();
        return false;
    };
    // A folder, a device or a pipe is no file to overwrite: no question, only the failure.
    const QFileInfo target(path);
    if (path.isEmpty() || (target.exists() && !target.isFile()))
        return fail();
    // A dangling link is asked about too: saving creates the file it points to.
    if (target.exists() || target.isSymLink()) {
        ui::Message question;
        question.text = QStringLiteral("Overwrite existing file?");
        question.buttons = {ui::Button::Yes, ui::Button::No};
        question.icon = ui::Icon::Question;
        question.defaultButton = ui::Button::No;
        if (ui::dialogs().message(this, question) != ui::Button::Yes)
            return false;
    }
    if (!saveDocumentBytes(path, buffer().text()))
        return fail();
    // Saving leaves the caption alone, but one that says the text is not saved would lie.
    if (recovered_)
        setWindowTitle(titleText(QStringLiteral("Vextil-Edit: ") + path));
    documentIsFile(path);
    return true;
}

// NEW
void EditorWindow::Command3_Click() {
    ctx_.viewer()->clearGrid();
    buffer().setText({});
    setWindowTitle(QStringLiteral("Vextil-Edit: \\Untitled"));
    documentPath_.clear();
    recovered_ = false;
    buffer().focus();
}

// OPEN
void EditorWindow::Cmd2_Click() {
    // The grid goes whatever the dialog brings.
    ctx_.viewer()->clearGrid();
    const QString path = askDocumentPath(false);
    if (!path.isEmpty())
        LoadDocument(path);
}

// SAVE
void EditorWindow::Cmd3_Click() {
    saveThroughDialog();
}

bool EditorWindow::saveThroughDialog() {
    const QString path = askDocumentPath(true);
    return !path.isEmpty() && SaveDocument(path);
}

void EditorWindow::new_Click() {
    buffer().setText({});
    setWindowTitle(QStringLiteral("VEXTIL EDITOR: Untitled"));
    documentPath_.clear();
    recovered_ = false;
}

void EditorWindow::open_Click() {
    const QString path = askDocumentPath(false);
    if (path.isEmpty() || !LoadDocument(path))
        return;
    buffer().focus();
}

void EditorWindow::Save_Click() {
    Cmd3_Click();
}

bool EditorWindow::closePrompt() {
    ui::Message question;
    question.text = QStringLiteral("Do you want to save the current file?");
    question.buttons = {ui::Button::Yes, ui::Button::No, ui::Button::Cancel};
    question.icon = ui::Icon::None;
    question.defaultButton = ui::Button::Yes;
    switch (ui::dialogs().message(this, question)) {
    case ui::Button::Cancel:
        return false;
    case ui::Button::Yes:
        // Closing goes on whatever the save brings. A save that did not happen (the dialog
        // left, No to overwriting, a failure) keeps the recovery copy for the next start.
        if (!saveThroughDialog())
            journal_->writeDue();
        return true;
    default:
        journal_->documentClean();
        return true;
    }
}

} // namespace vextil
