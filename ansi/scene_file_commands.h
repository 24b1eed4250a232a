#pragma once

#include "ansi/sauce.h"
#include "ansi/scene_colours.h"

#include <QObject>
#include <QString>

#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace vextil {

namespace editor {
class EditorBuffer;
}

namespace ansi {

// File › Import ANSI… of the editor and the art window, and what the scene export of the same
// document needs: the colour choice (the sixteen classic IRC colours or all 99) and the SAUCE
// record of the last import, kept for a later .ans save until the document is replaced.
class SceneFileCommands : public QObject {
    Q_OBJECT
public:
    // The document's own, made the first time it is asked for.
    static SceneFileCommands& of(editor::EditorBuffer& buffer);

    IrcColours colours() const { return colours_; }
    void setColours(IrcColours colours);
    const std::optional<Sauce>& kept() const { return kept_; }

    // Asks for a file and imports it; true when the document took the art.
    bool importThroughDialog(QWidget* parent);
    // Imports the file as the whole document, one step that Undo takes back, in UTF-8; on
    // failure tells why and leaves the document alone. A record's title, author and group are
    // shown.
    bool importFile(QWidget* parent, const QString& path);

    // "Import ANSI…" and the "ANSI Colours" choice, put into `menu` in front of `before`.
    void addItems(QMenu* menu, QWidget* window, QAction* before = nullptr);

Q_SIGNALS:
    // The document is now the art of that file (and no file's text).
    void imported(const QString& path);
    void coloursChanged();

private:
    explicit SceneFileCommands(editor::EditorBuffer& buffer);
    void documentChanged(int firstLine, int linesRemoved, int linesAdded);

    editor::EditorBuffer& buffer_;
    IrcColours colours_ = IrcColours::Classic;
    std::optional<Sauce> kept_;
    bool importing_ = false;
};

} // namespace ansi
} // namespace vextil
