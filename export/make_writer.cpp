/*
 * Picks the writer for a format and hands it over to the caller, passing on only the choices that
 * format uses: zoom and scheme for the picture and the page, colours and record for the scene,
 * nothing for terminal text.
 */
#include "export/make_writer.h"

#include "export/ansi_writer.h"
#include "export/html_writer.h"
#include "export/png_writer.h"
#include "export/window_look.h"

namespace vextil::exporting {

std::unique_ptr<ExportWriter> makeWriter(ExportFormat format, const ExportChoices& choices,
                                         const QFont& font, const QString& title,
                                         const SceneChoices& scene) {
    switch (format) {
    case ExportFormat::Png:
        return std::make_unique<PngWriter>(font, choices.zoom, choices.scheme);
    case ExportFormat::Html: {
        // Needed only to work out the look, which keeps its own values after this renderer is
        // gone.
        art::CellRenderer renderer(font, choices.zoom);
        renderer.setScheme(choices.scheme);
        HtmlLook look = htmlLook(renderer);
        // An empty title leaves the look's default one.
        if (!title.isEmpty())
            look.title = title;
        return std::make_unique<HtmlWriter>(look);
    }
    case ExportFormat::Ansi:
        return std::make_unique<AnsiWriter>();
    case ExportFormat::Scene:
        return std::make_unique<SceneAnsiWriter>(scene.colours, scene.sauce);
    }
    return nullptr;
}

} // namespace vextil::exporting
