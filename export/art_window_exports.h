#pragma once

#include "export/line_source.h"

namespace vextil {

class EditorBuffer;

namespace art {
class ArtWindow;
}

namespace exporting {

// The document's lines, each read as the art window reads it.
class BufferLines final : public LineSource {
public:
    explicit BufferLines(const EditorBuffer& buffer)
        : buffer_(buffer) {}
    std::size_t lineCount() const override;
    art::ShownLine line(std::size_t index) const override;

private:
    const EditorBuffer& buffer_;
};

// Puts "Export PNG…", "Export HTML…", "Export ANSI…" and "Export ANSI for the scene…", then
// "Import ANSI…" and its colour choice, at the top of the window's File menu.
// Each exports the document as the window shows it, with the window's font, and offers the
// window's default colours.
void addExportItems(art::ArtWindow& window);

} // namespace exporting
} // namespace vextil
