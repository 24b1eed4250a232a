/*
 * Creates buttons and frames with name, place and look set in one call, and centres windows.
 */
#include "ui/controls.h"

#include "ui/colours.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace vextil::ui {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption,
                        const QRect& geometry, const QString& tip) {
    // Given a parent, the button is its child and is deleted with it.
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

ColourFrame* makeFrame(QWidget* parent, const char* name, const QString& caption,
                       const QRect& geometry, const QColor& back, const QFont& font) {
    auto* f = new ColourFrame(caption, parent);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(geometry);
    f->setFont(font);
    f->setBackColor(back);
    return f;
}

void centreOnScreen(QWidget& window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The rectangle includes title bar and borders, and move() places that same outer corner, so
    // the two agree without correction.
    QRect r = window.frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    window.move(r.topLeft());
}

} // namespace vextil::ui
