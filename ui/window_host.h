#pragma once

#include <QColor>

namespace vextil {

namespace editor {
class EditorBuffer;
}
namespace files {
struct SettingsRecord;
}

namespace ui {

// What the windows beside the editor need of the session they run in: the settings record and,
// while an editor is open, its document and colour. The application answers it; a window holds
// this instead of the application, so that it depends on no more than it uses.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    virtual files::SettingsRecord& settingsRecord() = 0;
    // After the settings record changed: the windows that depend on it take it again.
    virtual void settingsChanged() = 0;
    // The editor's document; null while there is no editor.
    virtual editor::EditorBuffer* editorDocument() const = 0;
    // The editor's colour; only while there is an editor.
    virtual QColor editorColour() const = 0;
};

} // namespace ui
} // namespace vextil
