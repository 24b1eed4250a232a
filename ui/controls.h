#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

namespace vextil::ui {

class ColourFrame;

// The controls the windows build alike, placed in pixels (ui/twips.h turns design units into
// them). Each gets its design name as object name.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption,
                        const QRect& geometry, const QString& tip = QString());
ColourFrame* makeFrame(QWidget* parent, const char* name, const QString& caption,
                       const QRect& geometry, const QColor& back, const QFont& font);

// One row of a window's button table: the button and the handler its click runs.
template <typename Window> struct ButtonRow {
    const char* name;
    QString caption;
    QRect geometry;
    QString tip;
    void (Window::*handler)();
};

// Moves a top-level window so that its outer frame is centred on the primary screen.
void centreOnScreen(QWidget& window);

} // namespace vextil::ui
