#include "ui/app_style.h"

#include "ui/band_paint.h"
#include "ui/deferred_icon.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

#include <optional>

namespace vextil::ui {

namespace {

class AppStyle final : public QProxyStyle {
public:
    AppStyle()
        : QProxyStyle(QStringLiteral("Fusion")) {}

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (which != SP_ToolBarHorizontalExtensionButton &&
            which != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(which, option, widget);
        // The picture depends on the direction alone; the widget may be gone when it is drawn.
        std::optional<Qt::LayoutDirection> direction;
        if (option)
            direction = option->direction;
        QPointer<const QStyle> base = baseStyle();
        return deferredIcon([base, which, direction] {
            const QStyle* style = base ? base.data() : QApplication::style();
            if (!direction)
                return style->standardIcon(which, nullptr, nullptr);
            QStyleOption made;
            made.direction = *direction;
            return style->standardIcon(which, &made, nullptr);
        });
    }

    // Qt's raster engine shares a fill of 96 spans or more out over the global thread pool, and
    // waking its threads costs more than a scroll bar's fills, a span or two a row. A tall bar
    // is drawn in bands of 40 rows of the same picture instead, which gives the same pixels.
    // (Across a horizontal bar, bands of columns cut its translucent lines into pieces whose
    // ends Fusion draws otherwise, so it is drawn whole.)
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        constexpr int kBandRows = 40;
        const QSize size = option->rect.size();
        if (control == CC_ScrollBar && size.height() > kBandRows && size.height() >= size.width() &&
            paintInBands(*painter, option->rect, QSize(size.width() + 64, kBandRows),
                         [&](QPainter& band) {
                             QProxyStyle::drawComplexControl(control, option, &band, widget);
                         }))
            return;
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

} // namespace

void useAppStyle() {
    QApplication::setStyle(new AppStyle);
}

} // namespace vextil::ui
