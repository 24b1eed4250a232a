#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace vextil {

// The help window, "Vextil-Help": one read-only box holding the help text.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    HelpWindow();
    void setBackColor(const QColor& c);

    QPlainTextEdit& text1() { return *text1_; }

protected:
    // Return and Escape close it, as they would a message.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPlainTextEdit* text1_;
};

} // namespace vextil
