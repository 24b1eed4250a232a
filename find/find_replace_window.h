#pragma once

#include <QWidget>

#include <functional>
#include <string>

class QLineEdit;

namespace vextil {

class AppContext;

// The find/replace window, "Trawlen". It keeps no search state: each click reads the search
// text, the replacement and the editor's text and selection afresh.
class FindReplaceWindow : public QWidget {
    Q_OBJECT
public:
    explicit FindReplaceWindow(AppContext& ctx);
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
    void selectInEditor(std::int64_t position, std::size_t length);

    AppContext& ctx_;
    QLineEdit* text1_ = nullptr;
    QLineEdit* text2_ = nullptr;
    std::function<void()> beep_;
    bool shown_ = false;
    bool searched_ = false;
};

} // namespace vextil
