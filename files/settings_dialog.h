#pragma once

#include "ui/window_host.h"

#include <QWidget>

class QLineEdit;
class QWindow;

namespace vextil::files {

// The settings dialog, "Vextil-Settings": edits the three names of the settings record. It is
// made afresh for every opening and destroyed by every way of leaving it.
class SettingsDialog : public QWidget {
    Q_OBJECT
public:
    explicit SettingsDialog(ui::WindowHost& host);

    void Command1_Click(); // OK
    void Command2_Click(); // Cancel
    void Command3_Click(); // Reset
    void Command4_Click(); // Clr All

protected:
    // Return is OK, Escape is Cancel.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void showRecord();
    // Leaving for another window of this program closes the dialog; leaving for another program
    // (no focus window of ours) or for a window the dialog owns, such as its message box, does not.
    void focusWindowChanged(QWindow* now);
    bool owns(QWindow* window) const;

    ui::WindowHost& host_;
    QLineEdit* myNickField_ = nullptr;
    QLineEdit* azNickField_ = nullptr;
    QLineEdit* channelField_ = nullptr;
    // Whether the dialog (or a window of its own) was the last of this program's windows to be
    // active: only then does another of them becoming active mean that it was left.
    bool wasActive_ = false;
};

} // namespace vextil::files
