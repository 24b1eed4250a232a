#include "ui/colours.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace vextil::ui {

namespace {

// A window's background colour is painted by a child below all others that follows the window's
// size. Setting the window's palette instead would hand the colour down to every control in it
// (scroll bars and button outlines would turn red with the window).
class Backdrop final : public QWidget {
public:
    Backdrop(QWidget& owner, const QColor& c)
        : QWidget(&owner)
        , colour(c) {
        setObjectName(QStringLiteral("backdrop"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(owner.rect());
        lower();
        show();
        owner.installEventFilter(this);
    }
    QColor colour;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
};

Backdrop* backdropOf(const QWidget& w) {
    return w.findChild<Backdrop*>(QStringLiteral("backdrop"), Qt::FindDirectChildrenOnly);
}

} // namespace

void ColourFrame::setBackColor(const QColor& c) {
    colour_ = c;
    update();
}

void ColourFrame::setCaptionFollowsBackground(bool on) {
    captionFollows_ = on;
    update();
}

QColor ColourFrame::captionColour() const {
    return captionFollows_ ? readableTextOn(colour_) : palette().color(QPalette::WindowText);
}

QColor readableTextOn(const QColor& back) {
    auto linear = [](double c) {
        c /= 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double l =
        0.2126 * linear(back.red()) + 0.7152 * linear(back.green()) + 0.0722 * linear(back.blue());
    // The contrast ratios (l + 0.05) / 0.05 against black and 1.05 / (l + 0.05) against white
    // are equal at about 0.179.
    return (l + 0.05) / 0.05 >= 1.05 / (l + 0.05) ? QColor(Qt::black) : QColor(Qt::white);
}

void ColourFrame::paintEvent(QPaintEvent*) {
    // Drawn here rather than by the style, which shades the inside of a group box and so would
    // not show the frame's exact colour.
    QPainter p(this);
    p.fillRect(rect(), colour_);
    const QFontMetrics fm(font());
    const int top = fm.height() / 2;
    const QRect border = rect().adjusted(0, top, -1, -1);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(border);
    p.setPen(Qt::white);
    p.drawRect(border.adjusted(1, 1, 1, 1));
    const QString caption = title();
    if (caption.isEmpty())
        return;
    const QRect text(6, 0, fm.horizontalAdvance(caption) + 4, fm.height());
    p.fillRect(text, colour_);
    p.setPen(captionColour());
    p.drawText(text, Qt::AlignCenter, caption);
}

void setBackColor(QWidget& w, const QColor& c) {
    if (auto* frame = qobject_cast<ColourFrame*>(&w)) {
        frame->setBackColor(c);
        return;
    }
    if (Backdrop* b = backdropOf(w)) {
        b->colour = c;
        b->update();
        return;
    }
    new Backdrop(w, c);
}

QColor backColor(const QWidget& w) {
    if (const auto* frame = qobject_cast<const ColourFrame*>(&w))
        return frame->backColor();
    if (const Backdrop* b = backdropOf(w))
        return b->colour;
    return w.palette().color(QPalette::Window);
}

} // namespace vextil::ui
