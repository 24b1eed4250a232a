/*
 * Hands out a QIcon that holds a function and calls it on the first request to paint, measure or
 * name the icon. Such requests pass through icon(), which keeps the result in a Made shared by
 * cloned engines, so later ones reuse it.
 */
#include "ui/deferred_icon.h"

#include <QIconEngine>
#include <QPainter>

#include <memory>
#include <optional>

namespace vextil::ui {

namespace {

class DeferredIconEngine final : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make)
        : made_(std::make_shared<Made>(std::move(make))) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // The inner icon takes a size in device-independent pixels plus the ratio, so 64 by 64 at
        // scale 2 is asked for as 32 by 32 at ratio 2.
        return icon().pixmap(size / scale, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    // Answered without making it: the icons deferred are never null.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("vextil.deferred"); }
    // Copies share the one icon, made once for all of them.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    struct Made {
        explicit Made(std::function<QIcon()> f)
            : make(std::move(f)) {}
        std::function<QIcon()> make;
        std::optional<QIcon> icon;
    };

    const QIcon& icon() {
        // An empty optional means not made yet. A null icon from the function is stored too, and
        // not asked for again.
        if (!made_->icon)
            made_->icon = made_->make();
        return *made_->icon;
    }

    std::shared_ptr<Made> made_;
};

} // namespace

QIcon deferredIcon(std::function<QIcon()> make) {
    // The QIcon takes ownership of the engine.
    return QIcon(new DeferredIconEngine(std::move(make)));
}

} // namespace vextil::ui
