#include "ui/app_style.h"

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
};

} // namespace

void useAppStyle() {
    QApplication::setStyle(new AppStyle);
}

} // namespace vextil::ui
