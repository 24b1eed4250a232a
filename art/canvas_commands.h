#pragma once

#include "paint/block.h"
#include "paint/mirror_chars.h"
#include "reshape/operations.h"

#include <QObject>

#include <functional>
#include <optional>

class QMainWindow;
class QMenu;

namespace vextil::art {

class ArtView;
class PaintTools;

// The art window's Canvas menu: size, rows and columns, select all, crop, trim, flips and the
// rotation. Each command reads the whole art, changes it as reshape/ says, and writes back the
// lines it changed as one undo step of the editor.
class CanvasCommands : public QObject {
    Q_OBJECT
public:
    CanvasCommands(QMainWindow& window, ArtView& view, PaintTools& tools);

    QMenu* menu() const { return menu_; }

    // The art's size in cells: the widest line's columns and the lines.
    QSize artSize() const;
    // Asks before cutting cells that show something; false when nothing was changed.
    bool setSize(int width, int height);
    void insertRow();
    void deleteRow();
    void insertColumn();
    void deleteColumn();
    void selectAll();
    void cropToSelection();
    void trim();
    void flip(paint::Flip flip);
    void rotate180();
    // The selection's cells become the Stamp tool's brush.
    void brushFromSelection();

    // The selection's own menu: what works on its cells.
    QMenu* selectionMenu() const { return selectionMenu_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void askSize();
    // Runs the operation over the whole art and writes back what it changed; false when it was
    // refused (the status bar or a message says why) or changed nothing.
    bool run(const std::function<reshape::Outcome(reshape::ArtLines&)>& operation);
    std::optional<paint::CellRect> selection() const;
    void showMessage(const QString& text);

    QMainWindow& window_;
    ArtView& view_;
    PaintTools& tools_;
    QMenu* menu_ = nullptr;
    QMenu* selectionMenu_ = nullptr;
};

} // namespace vextil::art
