#pragma once

#include "art/art_preferences.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace vextil {

namespace editor {
class EditorBuffer;
}
namespace files {
struct SettingsRecord;
}

namespace art {

class ArtView;
class CanvasCommands;
class PaintTools;

// "Vextil-Art": the document as the channel will see it, beside the editor. Closing it only
// hides it, so that it keeps its size and place for the session.
class ArtWindow : public QMainWindow {
    Q_OBJECT
public:
    // `settings` gives the nick and channel of the playback limit; `preferencesPath` the file of
    // the window's own choices (empty: nothing is remembered).
    ArtWindow(editor::EditorBuffer& buffer, const files::SettingsRecord& settings,
              QString preferencesPath, QWidget* parent = nullptr);
    ~ArtWindow() override;

    ArtView& view() { return *view_; }
    PaintTools& tools() { return *tools_; }
    CanvasCommands& canvas() { return *canvas_; }
    // Menus for more items (exports go into File).
    QMenu* fileMenu() { return file_; }
    QMenu* viewMenu() { return viewMenu_; }
    const ArtPreferences& preferences() const { return prefs_; }

    // Shows and raises the window; the first time beside `editor` where the screen has room.
    void showBeside(QWidget* editor);
    // Takes the nick and channel of the settings again (for the playback limit).
    void settingsChanged();
    // The file of the user and host servers showed (play/server_prefixes.h): the playback limit
    // reckons with the latest instead of the longest usual ones. Empty: the assumed ones.
    void setServerPrefixesPath(QString path);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    void buildStatusBar();
    // View > Reference Image: the picture behind the cells, for the session.
    void chooseReference();
    void updateStatus();
    void updateMarks();
    // The document as UTF-8, as the editor's File > Encoding > Convert to UTF-8 does it.
    void convertToUtf8();
    void setPreferences(const ArtPreferences& prefs);
    void placeBeside(QWidget* editor);

    const files::SettingsRecord& settings_;
    const QString preferencesPath_;
    QString prefixesPath_;
    ArtPreferences prefs_;
    ArtView* view_ = nullptr;
    PaintTools* tools_ = nullptr;
    CanvasCommands* canvas_ = nullptr;
    QMenu* file_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QAction* grid_ = nullptr;
    QAction* light_ = nullptr;
    QAction* dark_ = nullptr;
    QLabel* caret_ = nullptr;
    QLabel* bytes_ = nullptr;
    QLabel* marks_ = nullptr;
    QLabel* encoding_ = nullptr;
    QPushButton* convert_ = nullptr;
    bool placed_ = false;
};

} // namespace art
} // namespace vextil
