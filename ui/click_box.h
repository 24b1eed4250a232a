#pragma once

#include <QLineEdit>

namespace vextil::ui {

// A small text box that acts as a button: the colour and format boxes of the editor. It takes
// the focus like any text box when clicked, shows the arrow pointer, and reports the click.
class ClickBox : public QLineEdit {
    Q_OBJECT
public:
    explicit ClickBox(QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The second press of a double click is not another click.
    bool swallowRelease_ = false;
};

} // namespace vextil::ui
