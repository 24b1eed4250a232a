#pragma once

#include "ui/window_host.h"

namespace vextil::app {

class AppContext;

// What the windows beside the editor are given of the session (ui::WindowHost): the settings
// record, and the editor's document and colour while there is an editor. Its own object, so
// that AppContext only builds and closes the windows.
class SessionHost final : public ui::WindowHost {
public:
    explicit SessionHost(AppContext& ctx)
        : ctx_(ctx) {}

    files::SettingsRecord& settingsRecord() override;
    // The windows that show the settings are AppContext's, which tells them.
    void settingsChanged() override;
    editor::EditorBuffer* editorDocument() const override;
    QColor editorColour() const override;

private:
    AppContext& ctx_;
};

} // namespace vextil::app
