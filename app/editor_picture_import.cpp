/*
 * Adds a picture import command to a menu and, when the command delivers its bytes, makes them the
 * document's text as new unsaved work, unless the user backs out at the question about the present
 * text.
 */
#include "app/app_context.h"
#include "app/editor_window.h"
#include "picture/import_image_command.h"
#include "viewer/viewer_window.h"

#include <QMenu>

namespace vextil::app {

void EditorWindow::addImportItem(QMenu* menu, QAction* before, QWidget* window) {
    // The callback keeps plain pointers to this window and to the one passed in, so both must
    // still exist whenever it runs.
    auto command = std::make_unique<picture::ImportImageCommand>(
        window, buffer(), ctx_.settings,
        [this, window](const std::string& bytes, text::DocumentFormat format) {
            runFor(window, [&] { openImported(bytes, format); });
        });
    command->addTo(menu, before, window == this ? "importImage" : "artImportImage");
    importCommands_.push_back(std::move(command));
}

void EditorWindow::openImported(const std::string& bytes, text::DocumentFormat format) {
    if (!askToSaveUnsavedText())
        return;
    ctx_.viewer()->clearGrid();
    buffer().setText(bytes, format);
    // Art nobody has saved yet: the close asks about it and recovery keeps a copy.
    buffer().setModified(true);
    setCaption(QStringLiteral("Vextil-Edit: \\Untitled"));
    document_->setPath({});
    recovered_ = false;
    buffer().focus();
}

} // namespace vextil::app
