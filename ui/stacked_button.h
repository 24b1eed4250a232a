#pragma once

#include <QPushButton>

namespace vextil::ui {

// A push button too narrow for its caption on one line, as the tall "RESET" button: the letters
// stand one under the other.
class StackedButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vextil::ui
