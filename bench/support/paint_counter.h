#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace vextil::bench {

// Counts the paint events the watched object receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QObject* watched) { watched->installEventFilter(this); }
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Runs the event loop until the watched object has painted since `before` paints (bounded).
inline bool waitForPaint(const PaintCounter& paints, int before) {
    for (int i = 0; i < 100000 && paints.count == before; ++i)
        QCoreApplication::processEvents();
    return paints.count != before;
}

} // namespace vextil::bench
