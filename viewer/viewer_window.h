#pragma once

#include "editor/editor_buffer.h"
#include "ui/window_host.h"
#include "viewer/viewer_state.h"

#include <QWidget>

#include <memory>

class QCheckBox;

namespace vextil::textview {
class TextView;
}

namespace vextil::viewer {

class CellGridWidget;

// The viewer window, "Vextil-Pelura": a working copy of the document in Text1 and the grid FG
// that paints it as a colour-capable IRC client shows it.
class ViewerWindow : public QWidget, private ViewerHost {
    Q_OBJECT
public:
    explicit ViewerWindow(ui::WindowHost& host);
    ~ViewerWindow() override;

    void setBackColor(const QColor& c);
    // The line edit box Text1, byte for byte like the editor's document.
    editor::EditorBuffer& text1() { return *lineBuffer_; }
    // Empties every cell of the grid FG.
    void clearGrid();
    // Sets the Grid box, which runs its click as the user's would.
    void setGridChecked(bool checked);

    // The painter's state, the grid's cells among it.
    ViewerState& viewerState() { return state_; }

    void Form_Load();
    void Form_Resize();
    void Check1_Click();   // Grid
    void Command1_Click(); // IRC View
    void Command2_Click(); // Modify File
    void Command3_Click(); // Refresh
    void Command4_Click(); // Revert

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Modify File: the viewer's text over the whole document, within its capacity.
    void modifyFile();
    void message(const std::string& text) override;
    bool dragChecked() const override;
    void setGridVisible(bool visible) override;
    const files::SettingsRecord& settings() const override;

    ui::WindowHost& host_;
    ViewerState state_;
    textview::TextView* lineBox_ = nullptr;
    std::unique_ptr<document::Document> lineDocument_;
    std::unique_ptr<editor::EditorBuffer> lineBuffer_;
    CellGridWidget* grid_ = nullptr;
    QCheckBox* gridBox_ = nullptr;
    QCheckBox* dragBox_ = nullptr;
};

} // namespace vextil::viewer
