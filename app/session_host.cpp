/*
 * Passes the other windows' requests on to the AppContext: the settings record goes out by
 * reference, and the document is null while there is no editor.
 */
#include "app/session_host.h"

#include "app/app_context.h"
#include "app/editor_window.h"

namespace vextil::app {

files::SettingsRecord& SessionHost::settingsRecord() {
    return ctx_.settings;
}

void SessionHost::settingsChanged() {
    ctx_.settingsChanged();
}

editor::EditorBuffer* SessionHost::editorDocument() const {
    return ctx_.editor ? &ctx_.editor->buffer() : nullptr;
}

QColor SessionHost::editorColour() const {
    return ctx_.editor->backColor();
}

} // namespace vextil::app
