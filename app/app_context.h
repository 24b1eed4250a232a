#pragma once

#include "app/session_host.h"
#include "files/settings_record.h"

#include <QColor>
#include <QPointer>
#include <QString>

namespace vextil {
namespace editor {
class EditorBuffer;
}
namespace ui {
class HelpWindow;
}
namespace viewer {
class ViewerWindow;
}
namespace files {
class SettingsDialog;
}
namespace find {
class FindReplaceWindow;
}
namespace play {
class PlayWindow;
}
namespace art {
class ArtWindow;
}
} // namespace vextil

namespace vextil::app {

class EditorWindow;

// What the windows share: the settings record, the path of the settings file, the editor, and
// the other windows, each created hidden when first referred to and gone once its close box
// destroyed it (the next reference creates it afresh). The windows beside the editor are given
// host(), not this.
class AppContext {
public:
    explicit AppContext(QString settingsPath);
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    files::SettingsRecord settings;
    const QString settingsPath;

    EditorWindow* editor = nullptr;

    // What the windows beside the editor are given of the session.
    ui::WindowHost& host() { return host_; }

    ui::HelpWindow* help();
    viewer::ViewerWindow* viewer();
    find::FindReplaceWindow* findReplace();
    // A new settings dialog each time; the previous one, if still open, is closed first.
    files::SettingsDialog* newSettingsDialog();
    // One art window for the session: closing it hides it, so it keeps its size and place.
    // Needs the editor; goes with it (releaseArt).
    art::ArtWindow* art();
    // The play window, created on first reference; its close box destroys it (and ends a play).
    play::PlayWindow* play();

    // Without creating them.
    ui::HelpWindow* existingHelp() const;
    viewer::ViewerWindow* existingViewer() const;
    files::SettingsDialog* existingSettingsDialog() const;
    find::FindReplaceWindow* existingFindReplace() const;
    art::ArtWindow* existingArt() const;
    play::PlayWindow* existingPlay() const;

    // After the settings record changed: the windows that depend on it take it again.
    void settingsChanged();

    // Closes and releases every window but the editor.
    void closeOtherWindows();
    // Releases the art window, which draws the editor's document: before the document goes.
    void releaseArt();

private:
    SessionHost host_{*this};
    QPointer<ui::HelpWindow> help_;
    QPointer<viewer::ViewerWindow> viewer_;
    QPointer<files::SettingsDialog> settingsDialog_;
    QPointer<find::FindReplaceWindow> findReplace_;
    QPointer<art::ArtWindow> art_;
    QPointer<play::PlayWindow> play_;
};

} // namespace vextil::app
