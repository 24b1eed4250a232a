#include "ui/splash_window.h"

#include "ui/twips.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vextil::ui {

namespace {

// Twips of the design: the window's place on the screen and its size before start-up widens it.
constexpr int kLeft = 3465, kTop = 1815, kWidth = 5385, kHeight = 2730;

// One filled circle of Shape1: the diameter is the box's smaller side, centred in the box.
class Shape : public QWidget {
public:
    Shape(QWidget* parent, const QColor& fill)
        : QWidget(parent)
        , fill_(fill) {
        setObjectName(QStringLiteral("Shape1"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal d = std::min(width(), height()) - 1.0;
        const QRectF circle(QPointF((width() - 1.0 - d) / 2 + 0.5, (height() - 1.0 - d) / 2 + 0.5),
                            QSizeF(d, d));
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(fill_);
        p.drawEllipse(circle);
    }

private:
    QColor fill_;
};

// Five by seven block glyphs for the banner; '#' is a block.
struct Glyph {
    const char* rows[7];
};

constexpr Glyph kV{{"#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."}};
constexpr Glyph kE{{".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}};
constexpr Glyph kX{{".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"}};
constexpr Glyph kT{{"..#..", "..#..", "#####", "..#..", "..#..", "..#.#", "...#."}};
constexpr Glyph kI{{"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."}};
constexpr Glyph kL{{".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}};
constexpr Glyph k3{{"####.", "....#", "....#", ".###.", "....#", "....#", "####."}};
constexpr Glyph k2{{".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}};

// The sixteen colours of the IRC colour numbers, as the colour boxes of the editor show them.
const QColor kIrc[16] = {
    QColor(255, 255, 255), QColor(0, 0, 0),       QColor(0, 0, 192),     QColor(0, 192, 0),
    QColor(255, 0, 0),     QColor(128, 64, 0),    QColor(128, 0, 128),   QColor(255, 128, 0),
    QColor(255, 255, 0),   QColor(128, 255, 128), QColor(0, 192, 192),   QColor(128, 255, 255),
    QColor(0, 0, 255),     QColor(255, 128, 255), QColor(128, 128, 128), QColor(192, 192, 192)};

QFont pictureFont(int pixels, bool bold) {
    QFont f = ui::designFont(ui::FontKind::Fixed, 9, bold);
    f.setPixelSize(std::max(6, pixels));
    return f;
}

// A bevelled block, the way a text-art square looks in a colour client.
void drawBlock(QPainter& p, const QRectF& r, const QColor& c) {
    const qreal e = std::max<qreal>(1.0, r.width() / 6);
    p.fillRect(r.translated(e, e), QColor(0, 0, 0, 170));
    p.fillRect(r, c.darker(160));
    p.fillRect(QRectF(r.topLeft(), r.size() - QSizeF(e, e)), c.lighter(130));
    p.fillRect(QRectF(r.topLeft() + QPointF(e, e), r.size() - QSizeF(2 * e, 2 * e)), c);
}

// Rows of shaded blocks that fade out, as text art draws them with the shading characters.
void drawShadeRun(QPainter& p, QPointF at, qreal cell, const QColor& c, bool fadeRight) {
    const Qt::BrushStyle shades[] = {Qt::SolidPattern, Qt::Dense2Pattern, Qt::Dense4Pattern,
                                     Qt::Dense6Pattern};
    for (int i = 0; i < 4; ++i) {
        const int k = fadeRight ? i : 3 - i;
        for (int row = 0; row < 2; ++row)
            p.fillRect(QRectF(at + QPointF(i * cell, row * cell), QSizeF(cell, cell)),
                       QBrush(row ? c.darker(140) : c, shades[k]));
    }
}

// The dark window of a chat client inside a red rim; gives the panel's rectangle.
QRectF drawPanel(QPainter& p, qreal w, qreal h) {
    const qreal rim = std::max<qreal>(3, w / 90);
    const QRectF panel(rim, rim, w - 2 * rim, h - 2 * rim);
    QLinearGradient bg(panel.topLeft(), panel.bottomLeft());
    bg.setColorAt(0, QColor(12, 12, 40));
    bg.setColorAt(1, QColor(36, 8, 44));
    p.fillRect(panel, bg);
    return panel;
}

// The channel bar along the panel's top; gives its rectangle.
QRectF drawChannelBar(QPainter& p, const QRectF& panel, qreal w, qreal h) {
    const qreal barH = h * 0.12;
    const QRectF bar(panel.left(), panel.top(), panel.width(), barH);
    p.fillRect(bar, QColor(0, 0, 128));
    p.fillRect(QRectF(bar.bottomLeft(), QSizeF(bar.width(), 1)), QColor(255, 255, 0));
    p.setFont(pictureFont(static_cast<int>(barH * 0.62), true));
    p.setPen(QColor(255, 255, 0));
    p.drawText(bar.adjusted(w * 0.19, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("#Vextilers"));
    p.setPen(QColor(192, 192, 192));
    p.drawText(bar.adjusted(0, 0, -w * 0.04, 0), Qt::AlignVCenter | Qt::AlignRight,
               QStringLiteral("[+nt] text art"));
    return bar;
}

// The banner in blocks under the bar, one IRC colour per letter; gives its bottom edge.
qreal drawBanner(QPainter& p, const QRectF& panel, const QRectF& bar, qreal w, qreal h) {
    const Glyph* word[] = {&kV, &kE, &kX, &kT, &kI, &kL, &k3, &k2};
    const QColor letterColours[] = {
        kIrc[4], kIrc[7], kIrc[8], kIrc[9], kIrc[11], QColor(64, 128, 255), kIrc[13], kIrc[0]};
    const int columns = 8 * 6 - 1;
    const qreal cell = std::floor((panel.width() - w * 0.06) / columns);
    const qreal bannerW = cell * columns;
    const QPointF origin(std::round((w - bannerW) / 2), std::round(bar.bottom() + h * 0.09));
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int g = 0; g < 8; ++g) {
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                if (word[g]->rows[row][col] != '#')
                    continue;
                const QRectF r(origin + QPointF((g * 6 + col) * cell, row * cell),
                               QSizeF(cell, cell));
                drawBlock(p, r, letterColours[g]);
            }
        }
    }
    return origin.y() + 7 * cell;
}

// A lace line under the banner with shaded runs either side, and the program's purpose.
void drawTagLines(QPainter& p, const QRectF& panel, qreal bannerBottom, qreal w, qreal h) {
    const qreal small = h * 0.075;
    p.setFont(pictureFont(static_cast<int>(small), true));
    const QString lace = QStringLiteral("\u00BA\u00AB..\u00BB\u00BA0\u00BA\u00AB..\u00BB\u00BA");
    const QRectF laceRow(panel.left(), bannerBottom + small * 0.7, panel.width(), small * 1.3);
    p.setPen(QColor(128, 255, 255));
    p.drawText(laceRow, Qt::AlignCenter, lace);
    const QRectF tagRow = laceRow.translated(0, small * 1.35);
    p.setPen(QColor(255, 255, 255));
    p.drawText(tagRow, Qt::AlignCenter, QStringLiteral("IRC text-art editor"));

    // The runs fade towards the text.
    const qreal shade = std::max<qreal>(2, std::round(small * 0.45));
    const qreal runY = laceRow.center().y() - shade;
    drawShadeRun(p, QPointF(panel.left() + w * 0.07, runY), shade, kIrc[10], true);
    drawShadeRun(p, QPointF(panel.right() - w * 0.07 - 4 * shade, runY), shade, kIrc[10], false);
}

// The sixteen colour numbers as a row of blocks along the bottom.
void drawSwatches(QPainter& p, const QRectF& panel, qreal w) {
    const qreal swatch = std::floor((panel.width() - w * 0.2) / 16);
    const QPointF barOrigin(std::round((w - 16 * swatch) / 2),
                            std::round(panel.bottom() - swatch * 1.9));
    for (int n = 0; n < 16; ++n)
        drawBlock(p, QRectF(barOrigin + QPointF(n * swatch, 0), QSizeF(swatch - 1, swatch - 1)),
                  kIrc[n]);
}

QPixmap drawPicture(QSize size) {
    const qreal w = size.width(), h = size.height();
    QPixmap pm(size);
    pm.fill(QColor(255, 0, 0));
    QPainter p(&pm);
    const QRectF panel = drawPanel(p, w, h);
    const QRectF bar = drawChannelBar(p, panel, w, h);
    const qreal bannerBottom = drawBanner(p, panel, bar, w, h);
    drawTagLines(p, panel, bannerBottom, w, h);
    drawSwatches(p, panel, w);
    p.end();
    return pm;
}

} // namespace

const std::array<SplashWindow::ShapeDesign, 7>& SplashWindow::shape1Design() {
    static const std::array<ShapeDesign, 7> design = {{
        {QColor(0, 255, 255), 4920, 2280, 255, 255},
        {QColor(237, 255, 11), 240, 2400, 255, 255},
        {QColor(31, 216, 49), 2880, 2160, 255, 135},
        {QColor(0, 0, 192), 600, 240, 255, 255},
        {QColor(255, 0, 255), 1080, 1080, 135, 255},
        {QColor(255, 0, 0), 4320, 960, 495, 255},
        {QColor(192, 0, 192), 3360, 360, 255, 255},
    }};
    return design;
}

SplashWindow::SplashWindow()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Form2"));
    // Painted once here; paintEvent only copies it, so it survives every repaint.
    picture_ = drawPicture(ui::twipSize(kWidth, kHeight));
    for (const ShapeDesign& s : shape1Design()) {
        auto* shape = new Shape(this, s.fill);
        shape->setGeometry(ui::twipRect(s.left, s.top, s.width, s.height));
    }
    move(ui::twips(kLeft), ui::twips(kTop));
    ui::setOuterSize(*this, kWidth, kHeight);
    // The splash takes no mouse or keyboard input.
    setEnabled(false);
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The window's own red, where the picture does not reach.
    p.fillRect(rect(), QColor(255, 0, 0));
    p.drawPixmap(0, 0, picture_);
    // A thin fixed border: the window manager draws no frame around a splash.
    p.setPen(QColor(0, 0, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace vextil::ui
