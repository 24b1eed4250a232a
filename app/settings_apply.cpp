#include "app/settings_apply.h"

#include "app/app_context.h"
#include "app/editor_window.h"
#include "files/settings_file.h"
#include "ui/colours.h"
#include "viewer/viewer_window.h"

namespace vextil::app {

void LoadSettings(AppContext& ctx) {
    if (const auto stored = files::readSettingsFile(ctx.settingsPath)) {
        ctx.settings = *stored;
        ctx.editor->setBackColor(ui::fromColourValue(stored->backColor));
        // Checking the boxes runs their clicks, which set the flags again to the same 1.
        if (stored->showGrid == 1.0f)
            ctx.viewer()->setGridChecked(true);
        if (stored->topMost == 1.0f)
            ctx.editor->setTopMostChecked(true);
        return;
    }
    // Missing, unreadable or damaged: start over with the defaults, silently. The windows keep
    // what they have. When the file cannot be written either, the run goes on with the defaults
    // in memory and the next store tries again.
    files::SettingsRecord defaults;
    defaults.backColor = ui::toColourValue(ctx.editor->backColor());
    ctx.settings = defaults;
    files::writeSettingsFile(ctx.settingsPath, ctx.settings, files::Durability::Replaceable);
}

void StoreSettings(AppContext& ctx) {
    ctx.settings.backColor = ui::toColourValue(ctx.editor->backColor());
    // A failed write leaves the earlier file whole and the exit goes on; nobody is told.
    files::writeSettingsFile(ctx.settingsPath, ctx.settings);
}

} // namespace vextil::app
