#pragma once

#include "text/document_format.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace vextil {

namespace editor {
class EditorBuffer;
}
namespace files {
struct SettingsRecord;
}

namespace picture {

// Replaces the document with new art (after whatever question the editor asks first).
using OpenAsNew = std::function<void(const std::string& bytes, text::DocumentFormat format)>;

// The art as new lines at the caret, as one undo step: in front of the caret's line when the
// caret stands at its start, else behind the line's part before the caret (the rest of the
// line goes on its own line after the art). False when the document refused it.
bool insertArtLines(editor::EditorBuffer& buffer, const std::vector<std::string>& lines);

// File > Import Image: asks for a picture, tells why one cannot be imported, and shows the
// import dialog; the art goes in at the caret or into a new document.
class ImportImageCommand {
public:
    ImportImageCommand(QWidget* window, editor::EditorBuffer& buffer,
                       const files::SettingsRecord& settings, OpenAsNew openAsNew);
    // The item, with that object name, put in front of `before` (or last when null).
    void addTo(QMenu* menu, QAction* before, const char* name);
    void run();
    // The same for a picture already chosen.
    void importFile(const QString& path);

private:
    QWidget* window_;
    editor::EditorBuffer& buffer_;
    const files::SettingsRecord& settings_;
    OpenAsNew openAsNew_;
};

} // namespace picture
} // namespace vextil
