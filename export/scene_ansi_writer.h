#pragma once

#include "ansi/sauce.h"
#include "ansi/scene_export.h"
#include "export/export_writer.h"

namespace vextil::exporting {

// What the scene's .ans is made with: the colour choice of the import, and the record of the
// art the document was imported from (its title, author and group are written again).
struct SceneChoices {
    ansi::IrcColours colours = ansi::IrcColours::Classic;
    ansi::Sauce sauce;
};

// ANSI art for the scene (.ans): what ansi::SceneWriter makes of the lines, refused with the
// list of what it cannot hold.
class SceneAnsiWriter final : public ExportWriter {
public:
    SceneAnsiWriter(ansi::IrcColours colours, ansi::Sauce sauce)
        : writer_(colours)
        , sauce_(std::move(sauce)) {}
    bool begin(std::size_t, std::size_t, QString*) override { return true; }
    void add(const art::ShownLine& line) override { writer_.addRow(line.row); }
    bool finish(QByteArray& bytes, QString* error) override;

private:
    ansi::SceneWriter writer_;
    ansi::Sauce sauce_;
};

} // namespace vextil::exporting
