#pragma once

#include "export/line_source.h"

#include <string>

namespace vextil {

namespace editor {
class EditorBuffer;
}

namespace art {
class ArtWindow;
}

namespace exporting {

// The document's lines, each read as the art window reads it.
class BufferLines final : public LineSource {
public:
    // `nick`: the sender's, shown in front of an action.
    explicit BufferLines(const editor::EditorBuffer& buffer, std::string nick = {})
        : buffer_(buffer)
        , nick_(std::move(nick)) {}
    std::size_t lineCount() const override;
    cells::ShownLine line(std::size_t index) const override;

private:
    const editor::EditorBuffer& buffer_;
    std::string nick_;
};

// Puts "Export PNG…", "Export HTML…", "Export ANSI…" and "Export ANSI for the scene…", then
// "Import ANSI…" and its colour choice, at the top of the window's File menu.
// Each exports the document as the window shows it, with the window's font, and offers the
// window's default colours.
void addExportItems(art::ArtWindow& window);

} // namespace exporting
} // namespace vextil
