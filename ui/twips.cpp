#include "ui/twips.h"

#include "ui/art_font.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace vextil::ui {

namespace {

double dpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

} // namespace

int twips(double t) {
    return static_cast<int>(std::lround(t * dpi() / 1440.0));
}

QRect twipRect(double left, double top, double width, double height) {
    return {twips(left), twips(top), twips(width), twips(height)};
}

QSize twipSize(double width, double height) {
    return {twips(width), twips(height)};
}

namespace {

// The window manager adds its frame only once the window is mapped: then the client area is
// made smaller by the frame, once, so that the outer size is the one asked for.
class OuterSizer final : public QObject {
public:
    OuterSizer(QWidget& w, QSize outer)
        : QObject(&w)
        , outer_(outer) {
        w.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto t = event->type();
        if (t != QEvent::Move && t != QEvent::Resize && t != QEvent::Show)
            return false;
        auto* w = static_cast<QWidget*>(watched);
        const QSize frame = w->frameGeometry().size() - w->geometry().size();
        if (frame.width() > 0 || frame.height() > 0) {
            w->removeEventFilter(this);
            if (!(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                w->resize(outer_ - frame);
            deleteLater();
        }
        return false;
    }

private:
    QSize outer_;
};

} // namespace

void setOuterSize(QWidget& window, double width, double height) {
    const QSize outer = twipSize(width, height);
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    window.resize(outer - frame);
    if (frame.isNull() && window.isWindow())
        new OuterSizer(window, outer);
}

QFont designFont(FontKind kind, double pointSize, bool bold, bool underline) {
    QFont f;
    switch (kind) {
    case FontKind::SansSerif:
        f = QFont(QStringLiteral("DejaVu Sans"));
        f.setStyleHint(QFont::SansSerif);
        break;
    case FontKind::Serif:
        f = QFont(QStringLiteral("DejaVu Serif"));
        f.setStyleHint(QFont::Serif);
        break;
    case FontKind::Modern:
        // A plain stroke face; the condensed sans is the closest at small sizes.
        f = QFont(QStringLiteral("DejaVu Sans Condensed"));
        f.setStyleHint(QFont::SansSerif);
        break;
    case FontKind::Fixed:
        f = artFont(pointSize);
        break;
    }
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

} // namespace vextil::ui
