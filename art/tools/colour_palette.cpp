/*
 * Draws a grid of a hundred colour swatches beside two larger overlapping ones for the chosen
 * colours, and turns clicks on them into a new foreground or background. Painting, hit testing,
 * tooltips and the size hint all take their geometry from swatchRect, so a change of layout there
 * reaches them together. Number 99 exists only as a place in the grid: painting, clicks and
 * tooltips turn it into Colour::none(). The two chosen colours are the shared state, and a change
 * to them repaints the widget and emits coloursChanged.
 */
#include "art/tools/colour_palette.h"

#include "editor/colour_names.h"
#include "irc/palette.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace vextil::art {

namespace {

constexpr int kBig = 22;   // swatches 0-15
constexpr int kSmall = 15; // swatches 16-98 and the default
constexpr int kChosen = 34;
constexpr int kMargin = 4;
constexpr int kPerRow = 12;

// The two chosen swatches overlap by half, so together they are one and a half wide: 4 + 34 + 17 +
// 8 puts the grid's left edge at 63.
int paletteLeft() {
    return kMargin + kChosen + kChosen / 2 + kMargin * 2;
}

} // namespace

QColor swatchColour(const irc::Colour& c, bool asForeground) {
    switch (c.kind) {
    case irc::Colour::Kind::Index:
        if (c.value < 99)
            return QColor::fromRgb(irc::rgbOf(static_cast<int>(c.value)));
        break;
    case irc::Colour::Kind::Rgb:
        return QColor::fromRgb(c.value);
    case irc::Colour::Kind::Default:
        break;
    }
    // An index of 99 or more ends here too, so rgbOf is asked for 0-98 only.
    return asForeground ? QColor(Qt::black) : QColor(Qt::white);
}

QString colourName(const irc::Colour& c) {
    if (c.kind == irc::Colour::Kind::Index && c.value < 99) {
        // The sixteen classic colours carry the names the editor's colour boxes show.
        const std::string_view name =
            editor::colours::colourName(static_cast<editor::IrcColorIndex>(c.value));
        // An index without a name shows as its bare number.
        if (name.empty())
            return QString::number(c.value);
        return QString::number(c.value) + u' ' + QString::fromLatin1(name);
    }
    // Six hex digits with leading zeros, so 0x00ff0a reads #00FF0A.
    if (c.kind == irc::Colour::Kind::Rgb)
        return QStringLiteral("#%1").arg(c.value, 6, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("99 (the client's default)");
}

ColourPalette::ColourPalette(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("artColourPalette"));
    // A click here leaves the keyboard focus where it was, so the drawing keys go on working.
    setFocusPolicy(Qt::NoFocus);
}

// The first sixteen stand in two rows of eight, the others in rows of twelve below a margin. For
// 99, i is 83, which is column 11 of row 6, at x 63 + 165 = 228 and y 52 + 90 = 142.
QRect ColourPalette::swatchRect(int n) const {
    const int left = paletteLeft();
    if (n < 16)
        return {left + (n % 8) * kBig, kMargin + (n / 8) * kBig, kBig, kBig};
    const int i = n - 16; // the default follows 98 in the last row
    return {left + (i % kPerRow) * kSmall, kMargin + 2 * kBig + kMargin + (i / kPerRow) * kSmall,
            kSmall, kSmall};
}

QRect ColourPalette::backgroundSwatch() const {
    return {kMargin + kChosen / 2, kMargin + kChosen / 2, kChosen, kChosen};
}

QRect ColourPalette::foregroundSwatch() const {
    return {kMargin, kMargin, kChosen, kChosen};
}

int ColourPalette::colourAt(QPoint p) const {
    for (int n = 0; n <= 99; ++n) {
        if (swatchRect(n).contains(p))
            return n;
    }
    // Reached beside the grid and in the thin gap between the large and the small swatches.
    return -1;
}

QSize ColourPalette::sizeHint() const {
    const QRect last = swatchRect(99).united(swatchRect(16 + kPerRow - 1));
    // QRect's right() and bottom() are the last pixel inside, hence the 1 added to the margin: 242
    // + 4 + 1 gives a width of 247.
    return {last.right() + kMargin + 1, last.bottom() + kMargin + 1};
}

void ColourPalette::setForeground(irc::Colour c) {
    if (c == fg_)
        return;
    fg_ = c;
    update();
    Q_EMIT coloursChanged();
}

void ColourPalette::setBackground(irc::Colour c) {
    if (c == bg_)
        return;
    bg_ = c;
    update();
    Q_EMIT coloursChanged();
}

void ColourPalette::swap() {
    std::swap(fg_, bg_);
    update();
    // One signal for both colours; going through the two setters could send two, with a
    // half-swapped pair in between.
    Q_EMIT coloursChanged();
}

void ColourPalette::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (int n = 0; n <= 99; ++n) {
        const irc::Colour c = n < 99 ? irc::Colour::index(n) : irc::Colour::none();
        const QRect r = swatchRect(n);
        p.fillRect(r, swatchColour(c, false));
        if (n == 99) {
            // The default: a diagonal, as it is whatever the client draws.
            p.setPen(Qt::black);
            p.drawLine(r.topRight(), r.bottomLeft());
        }
        p.setPen(QColor(0x80, 0x80, 0x80));
        // A one-pixel outline reaches one pixel past the rectangle it is given, so it is shrunk to
        // stay inside its own swatch.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    p.setPen(Qt::black);
    // The background goes first because the foreground swatch covers a quarter of it.
    p.fillRect(backgroundSwatch(), swatchColour(bg_, false));
    p.drawRect(backgroundSwatch().adjusted(0, 0, -1, -1));
    p.fillRect(foregroundSwatch(), swatchColour(fg_, true));
    p.drawRect(foregroundSwatch().adjusted(0, 0, -1, -1));
}

void ColourPalette::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int n = colourAt(at);
    if (n < 0) {
        // Either chosen swatch swaps on a press of whichever button; only the grid tells left from
        // right.
        if (foregroundSwatch().contains(at) || backgroundSwatch().contains(at))
            swap();
        return;
    }
    const irc::Colour c = n < 99 ? irc::Colour::index(n) : irc::Colour::none();
    if (event->button() == Qt::LeftButton)
        setForeground(c);
    else if (event->button() == Qt::RightButton)
        setBackground(c);
}

bool ColourPalette::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QPoint pos = help->pos();
    QString tip;
    if (const int n = colourAt(pos); n >= 0)
        tip = QStringLiteral("Colour %1")
                  .arg(colourName(n < 99 ? irc::Colour::index(n) : irc::Colour::none()));
    else if (foregroundSwatch().contains(pos))
        tip = QStringLiteral("Foreground: %1 (X swaps)").arg(colourName(fg_));
    else if (backgroundSwatch().contains(pos))
        tip = QStringLiteral("Background: %1 (X swaps)").arg(colourName(bg_));
    // Between swatches the tip of the last one is taken down instead of staying up.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, this);
    return true;
}

} // namespace vextil::art
