// Holding the paint threads at start-up: the first paint starts no more than one thread of the
// global pool, and the pool gets its size back after that paint, or when the window goes
// unpainted.
#include "ui/paint_threads.h"

#include <QDir>
#include <QScrollBar>
#include <QThreadPool>
#include <QWidget>
#include <QtTest>

#include <memory>

using namespace vextil::ui;

namespace {

int threadsInProcess() {
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

// A window whose first paint has fills long enough for the raster engine to share them out: a
// tall scroll bar, as the editor's text box has.
std::unique_ptr<QWidget> tallWindow() {
    auto w = std::make_unique<QWidget>();
    w->resize(300, 700);
    auto* bar = new QScrollBar(Qt::Vertical, w.get());
    bar->setGeometry(280, 0, 20, 700);
    bar->setRange(0, 100);
    return w;
}

// The threads the window's showing and first paint added to the process.
int threadsStartedByShowing(QWidget& w) {
    const int before = threadsInProcess();
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return -1;
    QCoreApplication::processEvents();
    return threadsInProcess() - before;
}

} // namespace

class TestPaintThreads : public QObject {
    Q_OBJECT

private slots:
    // First, while the pool has no threads yet.
    void firstPaintStartsOneThreadThenPoolRestored() {
        QThreadPool* pool = QThreadPool::globalInstance();
        const int size = pool->maxThreadCount();
        QVERIFY(size > 1);
        // A first small window, so that the threads a window system starts with its first window
        // are not counted below.
        QWidget small;
        small.resize(50, 50);
        QVERIFY(threadsStartedByShowing(small) >= 0);

        auto held = tallWindow();
        holdPaintThreadsUntilPainted(*held);
        QCOMPARE(pool->maxThreadCount(), 1);
        const int heldThreads = threadsStartedByShowing(*held);
        QVERIFY(heldThreads >= 0);
        QVERIFY2(heldThreads <= 1, qPrintable(QString::number(heldThreads)));
        QCOMPARE(pool->maxThreadCount(), size);

        // The same window unheld shares its fills out over more threads; were it not to, the
        // figure above would prove nothing.
        auto free = tallWindow();
        const int freeThreads = threadsStartedByShowing(*free);
        if (freeThreads < 1)
            QSKIP("this Qt paints the window without the thread pool");
    }

    // However the hold ends, the pool gets back the size it had before it, not the held one.
    void sizeGivenBack_data() {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("holds");
        QTest::newRow("painted") << true << 1;
        QTest::newRow("painted, held twice") << true << 2;
        QTest::newRow("destroyed unpainted") << false << 1;
        QTest::newRow("destroyed unpainted, held twice") << false << 2;
    }
    void sizeGivenBack() {
        QFETCH(bool, shown);
        QFETCH(int, holds);
        QThreadPool* pool = QThreadPool::globalInstance();
        const int size = pool->maxThreadCount();
        auto w = tallWindow();
        for (int i = 0; i < holds; ++i)
            holdPaintThreadsUntilPainted(*w);
        QCOMPARE(pool->maxThreadCount(), 1);
        if (shown) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            QTRY_COMPARE(pool->maxThreadCount(), size);
        } else {
            w.reset();
            QCOMPARE(pool->maxThreadCount(), size);
        }
    }
};

QTEST_MAIN(TestPaintThreads)
#include "tst_paint_threads.moc"
