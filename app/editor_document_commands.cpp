#include "app/app_context.h"
#include "app/editor_window.h"
#include "document/capacity.h"
#include "files/document_file.h"
#include "recovery/recovery_journal.h"
#include "ui/dialogs.h"
#include "ui/memory_guard.h"
#include "viewer/viewer_window.h"

#include <QDir>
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

void EditorWindow::setCaption(const QString& name, const QString& after) {
    captionName_ = name;
    captionAfter_ = after;
    refreshCaption();
}

void EditorWindow::refreshCaption() {
    // The format follows the document's name; a Windows-1252 CR LF document's caption has none.
    setWindowTitle(titleText(captionName_) + captionTag(buffer_->format()) +
                   titleText(captionAfter_));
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
    std::optional<std::string> bytes = readDocument(path);
    if (!bytes) {
        // One message for every cause, a missing file included.
        ui::inform(this, QStringLiteral("Vextil-Edit has about a 32KB file size limit!"),
                   ui::Icon::Exclamation, QStringLiteral("Vextil32"));
        return false;
    }
    const DocumentFormat format = detectFormat(*bytes);
    buffer().adoptText(std::move(*bytes), format);
    setCaption(QStringLiteral("Vextil-Edit: ") + path);
    documentIsFile(path);
    return true;
}

bool EditorWindow::SaveDocument(const QString& path) {
    auto fail = [this](const QString& keptBackup) {
        ui::inform(this, QStringLiteral("Error occurred while trying to close file, please retry."),
                   ui::Icon::Exclamation);
        // The file is neither old nor new: say where its earlier text is.
        if (!keptBackup.isEmpty())
            ui::inform(this,
                       QStringLiteral("The earlier text of the file is kept in %1")
                           .arg(QDir::toNativeSeparators(keptBackup)),
                       ui::Icon::Exclamation);
        buffer().focus();
        return false;
    };
    // What could not be opened again is not written.
    if (!capacity::admitsSave(buffer().size())) {
        ui::inform(this, QString::fromLatin1(capacity::kSaveTooLargeMessage),
                   ui::Icon::Exclamation);
        buffer().focus();
        return false;
    }
    // A folder, a device or a pipe is no file to overwrite: no question, only the failure.
    const QFileInfo target(path);
    if (path.isEmpty() || (target.exists() && !target.isFile()))
        return fail({});
    // A dangling link is asked about too: saving creates the file it points to.
    if ((target.exists() || target.isSymLink()) && !ui::confirmOverwrite(this))
        return false;
    const WriteOutcome written =
        writeDocument(path, buffer().text(), {}, buffer().format().breakBytes());
    if (!written.ok)
        return fail(written.keptBackup);
    // Saving leaves the caption alone, but one that says the text is not saved would lie.
    if (recovered_)
        setCaption(QStringLiteral("Vextil-Edit: ") + path);
    documentIsFile(path);
    return true;
}

// NEW
void EditorWindow::Command3_Click() {
    ctx_.viewer()->clearGrid();
    buffer().setText({}, newDocumentFormat());
    setCaption(QStringLiteral("Vextil-Edit: \\Untitled"));
    document_->setPath({});
    recovered_ = false;
    buffer().focus();
}

// OPEN
void EditorWindow::Cmd2_Click() {
    // The grid goes whatever the dialog brings.
    ctx_.viewer()->clearGrid();
    const QString path = askDocumentPath(false);
    if (!path.isEmpty())
        ui::guardMemory(this, [&] { LoadDocument(path); });
}

// SAVE
void EditorWindow::Cmd3_Click() {
    saveThroughDialog();
}

bool EditorWindow::saveThroughDialog() {
    const QString path = askDocumentPath(true);
    bool saved = false;
    if (!path.isEmpty())
        ui::guardMemory(this, [&] { saved = SaveDocument(path); });
    return saved;
}

void EditorWindow::new_Click() {
    buffer().setText({}, newDocumentFormat());
    setCaption(QStringLiteral("VEXTIL EDITOR: Untitled"));
    document_->setPath({});
    recovered_ = false;
}

void EditorWindow::open_Click() {
    const QString path = askDocumentPath(false);
    bool loaded = false;
    if (!path.isEmpty())
        ui::guardMemory(this, [&] { loaded = LoadDocument(path); });
    if (loaded)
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
        // Only a save that was made lets the close go on; otherwise the window stays, so that
        // the user can try again, and the recovery copy is brought up to date meanwhile.
        if (saveThroughDialog())
            return true;
        journal_->writeDue();
        return false;
    default:
        journal_->documentClean();
        return true;
    }
}

} // namespace vextil
