#include "ui/paint_threads.h"

#include <QEvent>
#include <QMetaObject>
#include <QThreadPool>
#include <QWidget>

namespace vextil::ui {

namespace {

class PaintThreadHold final : public QObject {
public:
    explicit PaintThreadHold(QWidget& window)
        : QObject(&window)
        , previous_(QThreadPool::globalInstance()->maxThreadCount()) {
        setObjectName(QStringLiteral("paintThreadHold"));
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        window.installEventFilter(this);
    }
    ~PaintThreadHold() override { release(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The window paints first and its children after it in the same pass: let go once the
        // pass is over.
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this, [this] { release(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void release() {
        if (held_)
            QThreadPool::globalInstance()->setMaxThreadCount(previous_);
        held_ = false;
    }

    const int previous_;
    bool held_ = true;
};

} // namespace

void holdPaintThreadsUntilPainted(QWidget& window) {
    // Held once: a second hold would take the held size for the one to give back.
    if (window.findChild<PaintThreadHold*>(QStringLiteral("paintThreadHold"),
                                           Qt::FindDirectChildrenOnly))
        return;
    new PaintThreadHold(window);
}

} // namespace vextil::ui
