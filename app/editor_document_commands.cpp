#include "app/app_context.h"
#include "app/editor_window.h"
#include "art/art_window.h"
#include "document/capacity.h"
#include "files/document_file.h"
#include "files/save_advice.h"
#include "recovery/recovery_journal.h"
#include "ui/dialogs.h"
#include "ui/memory_guard.h"
#include "viewer/viewer_window.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace vextil::app {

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
    setWindowTitle(titleText(captionName_) + text::captionTag(buffer_->format()) +
                   titleText(captionAfter_));
}

QString EditorWindow::askDocumentPath(bool forSaving) {
    ui::FileRequest request;
    request.mode = forSaving ? ui::FileMode::Save : ui::FileMode::Open;
    request.filters = documentFilters();
    request.selectedFilter = documentFilters().at(1);
    request.initialPath = dialogFileName_;
    const std::optional<QString> chosen = ui::dialogs().fileName(dialogParent(), request);
    if (!chosen || chosen->isEmpty())
        return QString();
    dialogFileName_ = *chosen;
    return *chosen;
}

bool EditorWindow::LoadDocument(const QString& path) {
    std::optional<std::string> bytes = files::readDocument(path);
    if (!bytes) {
        // One message for every cause, a missing file included.
        ui::inform(dialogParent(), QStringLiteral("Vextil-Edit has about a 32KB file size limit!"),
                   ui::Icon::Exclamation, QStringLiteral("Vextil32"));
        return false;
    }
    const text::DocumentFormat format = text::detectFormat(*bytes);
    buffer().adoptText(std::move(*bytes), format);
    setCaption(QStringLiteral("Vextil-Edit: ") + path);
    documentIsFile(path);
    return true;
}

bool EditorWindow::SaveDocument(const QString& path) {
    return saveTo(path) == SaveOutcome::Saved;
}

bool EditorWindow::isOwnFile(const QString& path) const {
    // A recovered text is not yet its file's: writing it there is asked about.
    if (document_->path().isEmpty() || recovered_)
        return false;
    const QFileInfo own(document_->path());
    const QFileInfo other(path);
    if (own.exists() && other.exists())
        return own.canonicalFilePath() == other.canonicalFilePath();
    return own.absoluteFilePath() == other.absoluteFilePath();
}

EditorWindow::SaveOutcome EditorWindow::saveTo(const QString& path) {
    auto fail = [this](const files::WriteOutcome& written) {
        ui::inform(dialogParent(),
                   QStringLiteral("Error occurred while trying to close file, please retry."),
                   ui::Icon::Exclamation);
        // Where the earlier text is when the file is neither old nor new, or what to free.
        if (const QString advice = files::saveAdvice(written); !advice.isEmpty())
            ui::inform(dialogParent(), advice, ui::Icon::Exclamation);
        buffer().focus();
        return SaveOutcome::Failed;
    };
    // What could not be opened again is not written.
    if (!document::capacity::admitsSave(buffer().size())) {
        ui::inform(dialogParent(), QString::fromLatin1(document::capacity::kSaveTooLargeMessage),
                   ui::Icon::Exclamation);
        buffer().focus();
        return SaveOutcome::Failed;
    }
    // A folder, a device or a pipe is no file to overwrite: no question, only the failure.
    const QFileInfo target(path);
    if (path.isEmpty() || (target.exists() && !target.isFile()))
        return fail(files::WriteOutcome{});
    // A dangling link is asked about too: saving creates the file it points to. The
    // document's own file is written without asking: that is what saving it means.
    if ((target.exists() || target.isSymLink()) && !isOwnFile(path) &&
        !ui::confirmOverwrite(dialogParent()))
        return SaveOutcome::Declined;
    const files::WriteOutcome written =
        files::writeDocument(path, buffer().text(), {}, buffer().format().breakBytes());
    if (!written.ok)
        return fail(written);
    setCaption(QStringLiteral("Vextil-Edit: ") + path);
    documentIsFile(path);
    return SaveOutcome::Saved;
}

bool EditorWindow::askToSaveUnsavedText() {
    if (!buffer().isModified())
        return true;
    switch (askToSave()) {
    case ui::Button::Cancel:
        return false;
    case ui::Button::Yes:
        return saveCommand();
    default:
        return true;
    }
}

ui::Button EditorWindow::askToSave() {
    ui::Message question;
    question.text = QStringLiteral("Do you want to save the current file?");
    question.buttons = {ui::Button::Yes, ui::Button::No, ui::Button::Cancel};
    question.icon = ui::Icon::None;
    question.defaultButton = ui::Button::Yes;
    return ui::dialogs().message(dialogParent(), question);
}

QWidget* EditorWindow::dialogParent() {
    return askingWindow_ ? askingWindow_.data() : this;
}

// NEW
void EditorWindow::Command3_Click() {
    if (!askToSaveUnsavedText())
        return;
    ctx_.viewer()->clearGrid();
    buffer().setText({}, newDocumentFormat());
    setCaption(QStringLiteral("Vextil-Edit: \\Untitled"));
    document_->setPath({});
    recovered_ = false;
    buffer().focus();
}

// OPEN
void EditorWindow::Cmd2_Click() {
    if (!askToSaveUnsavedText())
        return;
    // The grid goes whatever the dialog brings.
    ctx_.viewer()->clearGrid();
    const QString path = askDocumentPath(false);
    if (!path.isEmpty())
        ui::guardMemory(this, [&] { LoadDocument(path); });
}

// SAVE
void EditorWindow::Cmd3_Click() {
    saveCommand();
}

bool EditorWindow::saveCommand() {
    if (!document_->path().isEmpty() && !recovered_) {
        bool saved = false;
        ui::guardMemory(this, [&] { saved = saveTo(document_->path()) == SaveOutcome::Saved; });
        return saved;
    }
    return saveThroughDialog();
}

bool EditorWindow::saveThroughDialog() {
    // No to overwriting asks for another name: the answer given by habit (Return) never ends
    // with nothing saved and nothing shown.
    for (;;) {
        const QString path = askDocumentPath(true);
        if (path.isEmpty())
            return false;
        SaveOutcome outcome = SaveOutcome::Failed;
        ui::guardMemory(this, [&] { outcome = saveTo(path); });
        if (outcome != SaveOutcome::Declined)
            return outcome == SaveOutcome::Saved;
    }
}

void EditorWindow::new_Click() {
    if (!askToSaveUnsavedText())
        return;
    buffer().setText({}, newDocumentFormat());
    setCaption(QStringLiteral("VEXTIL EDITOR: Untitled"));
    document_->setPath({});
    recovered_ = false;
}

void EditorWindow::open_Click() {
    if (!askToSaveUnsavedText())
        return;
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

void EditorWindow::SaveAs_Click() {
    saveThroughDialog();
}

void EditorWindow::openDropped(const QString& path) {
    if (!askToSaveUnsavedText())
        return;
    if (LoadDocument(path))
        buffer().focus();
}

void EditorWindow::runFor(QWidget* window, const std::function<void()>& command) {
    // The questions and dialogs of the command belong to the window it was chosen in.
    const QPointer<QWidget> before = askingWindow_;
    askingWindow_ = window;
    command();
    askingWindow_ = before;
}

void EditorWindow::addDocumentItems(art::ArtWindow& window) {
    // In front of the exports: the commands act on the editor's document.
    QMenu* menu = window.fileMenu();
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().constFirst();
    struct Item {
        const char* name;
        QString caption;
        QKeySequence keys;
        void (EditorWindow::*command)();
    };
    const Item items[] = {
        {"artOpen", QStringLiteral("&Open…"), QKeySequence(Qt::CTRL | Qt::Key_O),
         &EditorWindow::open_Click},
        {"artSave", QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S),
         &EditorWindow::Save_Click},
        {"artSaveAs", QStringLiteral("Save &As…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
         &EditorWindow::SaveAs_Click},
    };
    for (const Item& item : items) {
        auto* action = new QAction(item.caption, menu);
        action->setObjectName(QLatin1String(item.name));
        action->setShortcut(item.keys);
        connect(action, &QAction::triggered, this, [this, &window, command = item.command] {
            runFor(&window, [this, command] { (this->*command)(); });
        });
        menu->insertAction(first, action);
    }
    addImportItem(menu, first, &window);
    if (first)
        menu->insertSeparator(first);
}

bool EditorWindow::closePrompt() {
    switch (askToSave()) {
    case ui::Button::Cancel:
        return false;
    case ui::Button::Yes:
        // Only a save that was made lets the close go on; otherwise the window stays, so that
        // the user can try again, and the recovery copy is brought up to date meanwhile.
        if (saveCommand())
            return true;
        if (journal_)
            journal_->writeDue();
        return false;
    default:
        if (journal_)
            journal_->documentClean();
        return true;
    }
}

} // namespace vextil::app
