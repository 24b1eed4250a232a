#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <array>

namespace vextil::ui {

// The start-up splash: no title bar, a thin border, not in the taskbar, takes no input. A
// picture drawn at run time covers its red background, and seven coloured circles lie over it.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    SplashWindow();

    // The circles of the control array Shape1, in twips of the client area.
    struct ShapeDesign {
        QColor fill;
        int left, top, width, height;
    };
    static const std::array<ShapeDesign, 7>& shape1Design();

    // The picture as it is painted at the top left corner of the client area.
    const QPixmap& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};

} // namespace vextil::ui
