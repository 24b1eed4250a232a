#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace vextil::ui {

// The help window, "Vextil-Help": one read-only box holding the help text.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    HelpWindow();
    void setBackColor(const QColor& c);

    // The help text box, by its control name Text1.
    QPlainTextEdit& text1() { return *helpText_; }

protected:
    // Return and Escape close it, as they would a message.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPlainTextEdit* helpText_;
};

} // namespace vextil::ui
