/*
 * Feeds the art window's document to the exporters and fills the File menu with the items that
 * start them. BufferLines fetches and decodes a line from the buffer when asked for it. An item
 * gathers font, colours, nick and scene data when it is triggered, so the export gets the window's
 * state of that moment.
 */
#include "art/art_window_exports.h"

#include "ansi/scene_file_commands.h"
#include "art/art_view.h"
#include "art/art_window.h"
#include "editor/editor_buffer.h"
#include "export/export_commands.h"

#include <QAction>
#include <QMenu>

namespace vextil::exporting {

std::size_t BufferLines::lineCount() const {
    // The test of n keeps an empty buffer from being asked for the length of line -1.
    const int n = buffer_.lineCount();
    return static_cast<std::size_t>(
        cells::shownLineCount(n, n > 0 ? buffer_.lineLength(n - 1) : 0));
}

cells::ShownLine BufferLines::line(std::size_t index) const {
    // Read as the art window reads it: a UTF-8 document's lines as UTF-8.
    const bool utf8 = buffer_.format().encoding == text::Encoding::Utf8;
    // This choice must agree with LineCache::read, or an export would show other characters than
    // the window.
    return cells::showLine(buffer_.lineBytes(static_cast<int>(index)),
                           utf8 ? irc::Decoding::Utf8 : irc::Decoding::Auto, nick_);
}

void addExportItems(art::ArtWindow& window) {
    QMenu* menu = window.fileMenu();
    // Items go in before this same action, so they end up in the order of the list. With null,
    // insertAction appends.
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().constFirst();
    struct Item {
        ExportFormat format;
        const char* objectName;
    };
    for (const Item item :
         {Item{ExportFormat::Png, "artExportPng"}, Item{ExportFormat::Html, "artExportHtml"},
          Item{ExportFormat::Ansi, "artExportAnsi"}, Item{ExportFormat::Scene, "artExportScene"}}) {
        auto* action = new QAction(QStringLiteral("Export %1…").arg(formatName(item.format)), menu);
        action->setObjectName(QLatin1String(item.objectName));
        QObject::connect(action, &QAction::triggered, &window, [&window, format = item.format] {
            art::ArtView& view = window.view();
            // `what` only points at this local, so it is good for the length of the exportArt call
            // and no longer.
            const BufferLines lines(view.buffer(), view.cache().checkContext().nick);
            ArtToExport what;
            what.lines = &lines;
            what.font = view.renderer().font();
            what.scheme = view.scheme();
            const ansi::SceneFileCommands& scene = ansi::SceneFileCommands::of(view.buffer());
            what.scene = {scene.colours(), scene.kept().value_or(ansi::Sauce{})};
            exportArt(&window, format, what);
        });
        menu->insertAction(first, action);
    }
    ansi::SceneFileCommands::of(window.view().buffer()).addItems(menu, &window, first);
    if (first)
        menu->insertSeparator(first);
}

} // namespace vextil::exporting
