#pragma once

#include "find/search_place.h"
#include "ui/window_host.h"

#include <QWidget>

#include <functional>
#include <string>

class QLineEdit;

namespace vextil::editor {
class EditorBuffer;
}

namespace vextil::find {

// The find/replace window, "Trawlen". Each click reads the search text, the replacement and the
// editor's text and selection afresh; the only state kept is the byte range that the last
// command selected, for as long as the editor still shows it (SearchPlace), since the
// editor cannot show an edge between the CR and the LF of a line break.
class FindReplaceWindow : public QWidget {
    Q_OBJECT
public:
    explicit FindReplaceWindow(ui::WindowHost& host);
    void setBackColor(const QColor& c);

    void Form_Load();
    void Command1_Click(); // Find
    void Command2_Click(); // Find Next
    void Command3_Click(); // Replace
    void Command4_Click(); // Replace All

    // The sound made when Replace All has finished; QApplication::beep unless replaced.
    void setBeep(std::function<void()> beep);

protected:
    void showEvent(QShowEvent* event) override;
    // Return runs Find, or Find Next once a search has run for the text in "Find What?";
    // Escape closes the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Fixed outer size 4710 x 1650 twips, centred on the screen; the frame is known only once
    // the window is shown, so the first show does it again.
    void place();

    std::string findWhat() const;
    std::string replaceWith() const;
    // Selects the occurrence at position (from 1) of text t in the editor, as near as it can
    // show it, and keeps the exact range for the next command.
    void selectInEditor(std::string_view t, std::int64_t position, std::size_t length);
    // The selection start the next command works from.
    std::int64_t selStart() const;
    void replace(const std::string& t, std::int64_t p, const std::string& f, const std::string& r);
    void replaceAll();

    // The editor's document, which the window searches.
    editor::EditorBuffer& document() const { return *host_.editorDocument(); }

    ui::WindowHost& host_;
    QLineEdit* findWhatField_ = nullptr;
    QLineEdit* replaceWithField_ = nullptr;
    std::function<void()> beep_;
    SearchPlace place_;
    bool shown_ = false;
    bool searched_ = false;
};

} // namespace vextil::find
