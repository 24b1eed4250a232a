/*
 * Creates the windows beside the editor on first request and hands out the same one until it is
 * destroyed. Each slot is a QPointer, which turns null when its window is deleted, so a null test
 * alone decides between reuse and creation. Windows passed through track() die with their close
 * box, while the art window skips it and lives until releaseArt().
 */
#include "app/app_context.h"

#include "app/editor_window.h"

#include "art/art_preferences.h"
#include "art/art_window.h"
#include "art/tools/tool_list.h"

#include "files/settings_dialog.h"
#include "find/find_replace_window.h"
#include "play/play_preferences.h"
#include "play/play_window.h"
#include "play/server_prefixes.h"
#include "ui/help_text.h"
#include "ui/help_window.h"
#include "viewer/viewer_window.h"

namespace vextil::app {

namespace {

template <typename W> W* track(QPointer<W>& slot, W* w) {
    // The close box destroys the window; the next reference makes a new one.
    w->setAttribute(Qt::WA_DeleteOnClose);
    slot = w;
    return w;
}

} // namespace

AppContext::AppContext(QString path)
    : settingsPath(std::move(path)) {}

// The body runs before the members are destroyed, so host_, which most of these windows were built
// with, still exists while they go.
AppContext::~AppContext() {
    delete help_.data();
    delete viewer_.data();
    delete settingsDialog_.data();
    delete findReplace_.data();
    delete play_.data();
    releaseArt();
}

ui::HelpWindow* AppContext::help() {
    if (help_)
        return help_.data();
    // The help's list of tools is the art window's, which ui/ does not know.
    ui::setPaintToolsHelp(art::toolsHelp());
    return track(help_, new ui::HelpWindow());
}

viewer::ViewerWindow* AppContext::viewer() {
    return viewer_ ? viewer_.data() : track(viewer_, new viewer::ViewerWindow(host_));
}

find::FindReplaceWindow* AppContext::findReplace() {
    return findReplace_ ? findReplace_.data()
                        : track(findReplace_, new find::FindReplaceWindow(host_));
}

files::SettingsDialog* AppContext::newSettingsDialog() {
    if (settingsDialog_)
        settingsDialog_->close();
    // close() only posts the old dialog's deletion, so it may still exist here; the slot simply
    // moves on to the new one.
    return track(settingsDialog_, new files::SettingsDialog(host_));
}

art::ArtWindow* AppContext::art() {
    if (!art_) {
        // editor is dereferenced unchecked, so it must be set before the first call.
        art_ = new art::ArtWindow(editor->buffer(), settings,
                                  art::preferencesPathBeside(settingsPath));
        art_->setServerPrefixesPath(play::serverPrefixesPathBeside(settingsPath));
        editor->addDocumentItems(*art_);
    }
    return art_;
}

play::PlayWindow* AppContext::play() {
    if (!play_) {
        track(play_, new play::PlayWindow(host_, play::playPreferencesPathBeside(settingsPath)));
        play_->setServerPrefixesPath(play::serverPrefixesPathBeside(settingsPath));
    }
    return play_;
}

play::PlayWindow* AppContext::existingPlay() const {
    return play_;
}

art::ArtWindow* AppContext::existingArt() const {
    return art_;
}

void AppContext::settingsChanged() {
    if (art_)
        art_->settingsChanged();
}

// Deleting a null pointer does nothing and the slot clears itself, so closeOtherWindows() and then
// the destructor may both call this.
void AppContext::releaseArt() {
    delete art_.data();
}

ui::HelpWindow* AppContext::existingHelp() const {
    return help_;
}
viewer::ViewerWindow* AppContext::existingViewer() const {
    return viewer_;
}
files::SettingsDialog* AppContext::existingSettingsDialog() const {
    return settingsDialog_;
}
find::FindReplaceWindow* AppContext::existingFindReplace() const {
    return findReplace_;
}

void AppContext::closeOtherWindows() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{help_, viewer_, settingsDialog_, findReplace_, play_}) {
        if (w) {
            w->close();
            // Delete-on-close only posts a deletion, so w is still valid; deleting it here makes
            // it go before the function returns.
            delete w;
        }
    }
    releaseArt();
}

} // namespace vextil::app
