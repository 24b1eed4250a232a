#include "ansi/scene_file_commands.h"
#include "app/editor_window.h"
#include "banner/banner_text_dialog.h"

#include <QMenu>

namespace vextil::app {

void EditorWindow::buildImportItems(QMenu* file) {
    ansi::SceneFileCommands& scene = ansi::SceneFileCommands::of(buffer());
    scene.addItems(file, this);
    // The art is no file's text: saving it asks for a name, as a new document's does.
    connect(&scene, &ansi::SceneFileCommands::imported, this, [this] {
        setCaption(QStringLiteral("Vextil-Edit: \\Untitled"));
        document_->setPath({});
        recovered_ = false;
    });
}

void EditorWindow::buildBannerItem() {
    QAction* banner = chars_->addAction(QStringLiteral("Banner Text…"));
    banner->setObjectName(QStringLiteral("bannerText"));
    connect(banner, &QAction::triggered, this, [this] { banner::bannerText(this, buffer()); });
}

} // namespace vextil::app
