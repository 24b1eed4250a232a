// The program's style and its icons made on first use: they look as what they stand for, and
// what they put off (reading pictures, loading image plug-ins) happens only when drawn. Its tall
// scroll bars look as Fusion draws them, on screen too, and share no fill out to paint threads.
#include "ui/app_icon.h"
#include "ui/app_style.h"
#include "ui/deferred_icon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace vextil::ui;

namespace {

// How many image format plug-ins the process has mapped.
int imagePluginsLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    QSet<QByteArray> libraries;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (line.contains("/imageformats/"))
            libraries.insert(line.mid(line.indexOf('/')));
    }
    return int(libraries.size());
}

QImage imageOf(const QPixmap& p) {
    return p.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Two sizes of distinct colours, so that a wrong pick of size shows.
QIcon twoSizeIcon() {
    QIcon icon;
    for (auto [size, colour] : {std::pair{16, Qt::red}, std::pair{32, Qt::blue}}) {
        QPixmap pm(size, size);
        pm.fill(colour);
        QPainter(&pm).fillRect(0, 0, size / 2, size / 2, Qt::green);
        icon.addPixmap(pm);
    }
    return icon;
}

int threadsInProcess() {
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

// A window with a tall scroll bar, as the editor's text box has at its side, and room around it
// where the bar must not draw.
struct BarWindow {
    QWidget window;
    QScrollBar* bar = new QScrollBar(Qt::Vertical, &window);
    BarWindow() {
        window.resize(40, 720);
        bar->setGeometry(10, 10, 16, 700);
        bar->setRange(0, 1000);
        bar->setValue(400);
    }
    // The threads the bar's drawing into a picture added to the process.
    int threadsStartedByRendering() {
        QImage out(window.size(), QImage::Format_ARGB32_Premultiplied);
        const int before = threadsInProcess();
        window.render(&out);
        return threadsInProcess() - before;
    }
};

// What a scroll bar's paint hands its style, for a value of 0 to 1000 and a state: 0 enabled,
// 1 disabled, 2 slider hovered, 3 slider pressed.
QStyleOptionSlider barOption(QScrollBar& bar, int value, int state) {
    bar.setRange(0, 1000);
    bar.setPageStep(50);
    bar.setValue(value);
    bar.setEnabled(state != 1);
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    if (option.orientation == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = option.sliderValue = bar.value();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    option.subControls = QStyle::SC_All;
    if (state >= 2) {
        option.activeSubControls = QStyle::SC_ScrollBarSlider;
        option.state |= state == 2 ? QStyle::State_MouseOver : QStyle::State_Sunken;
    }
    option.rect = bar.rect();
    return option;
}

// The bar drawn by `style` into a picture larger than it, on a translucent ground, with the
// painter as it comes (0), moved further (1), scaled (2) or clipped to the bar's upper half (3).
QImage drawnBar(const QStyle& style, const QStyleOptionSlider& option, const QScrollBar& bar,
                int painter) {
    const QSize size = option.rect.size();
    QImage out(size * 2 + QSize(30, 30), QImage::Format_ARGB32_Premultiplied);
    out.fill(QColor(200, 30, 30, 120));
    QPainter p(&out);
    // Away from the picture's corner, so that anything drawn around the bar would show too.
    p.translate(7, 9);
    if (painter == 1)
        p.translate(5, 11);
    if (painter == 2)
        p.scale(1.5, 1.5);
    if (painter == 3)
        p.setClipRect(QRect(0, 0, size.width(), size.height() / 2));
    style.drawComplexControl(QStyle::CC_ScrollBar, &option, &p, &bar);
    return out;
}

QToolButton* extensionButton(QMenuBar& bar) {
    return bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
}

} // namespace

class TestAppStyle : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useAppStyle(); }

    // First: the plug-ins must not have been loaded by an earlier test function.
    void menuBarLoadsNoImagePlugin();
    // Second: no paint thread may have been started before.
    void tallScrollBarStartsNoPaintThread();
    void scrollBarsAsFusionDrawsThem_data();
    void scrollBarsAsFusionDrawsThem();
    void tallBarsAsFusionDrawsThemAtEveryPlace();
    void scrollBarOnScreenAsFusionDrawsIt();
    void deferredIconMadeOnceWhenFirstUsed();
    void deferredIconAnswersAsTheIcon_data();
    void deferredIconAnswersAsTheIcon();
    void extensionIconsAsFusionDrawsThem_data();
    void extensionIconsAsFusionDrawsThem();
    void appIconKeepsEverySize();
};

void TestAppStyle::menuBarLoadsNoImagePlugin() {
    QCOMPARE(imagePluginsLoaded(), 0);
    QMainWindow window;
    for (const char* title : {"&File", "&Characters", "&Variables", "Co&mmands", "&Options"})
        window.menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Item"));
    window.resize(600, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    (void)window.grab();
    QCOMPARE(imagePluginsLoaded(), 0);

    // Drawing the button's icon reads its picture, which is what loads them.
    (void)extensionButton(*window.menuBar())->icon().pixmap(16);
    if (imagePluginsLoaded() == 0)
        QSKIP("no image format plug-ins are installed here");
}

void TestAppStyle::tallScrollBarStartsNoPaintThread() {
    // The threads a window system starts with its first window are not the bar's.
    QWidget small;
    small.resize(50, 50);
    small.show();
    QVERIFY(QTest::qWaitForWindowExposed(&small));
    BarWindow w;
    QCOMPARE(w.threadsStartedByRendering(), 0);
    const int before = threadsInProcess();
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QCoreApplication::processEvents();
    QCOMPARE(threadsInProcess() - before, 0);

    // Plain Fusion shares the same bar's fills out; were it not to, the figures above would
    // prove nothing.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    w.bar->setStyle(fusion.get());
    const int fusionThreads = w.threadsStartedByRendering();
    w.bar->setStyle(nullptr);
    if (fusionThreads < 1)
        QSKIP("this Qt paints a tall bar without the thread pool");
}

void TestAppStyle::scrollBarsAsFusionDrawsThem_data() {
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("value");   // of 0 to 1000
    QTest::addColumn<int>("state");   // 0 enabled, 1 disabled, 2 slider hovered, 3 slider pressed
    QTest::addColumn<int>("painter"); // 0 as it comes, 1 moved further, 2 scaled, 3 clipped
    const int v = Qt::Vertical;
    QTest::newRow("short, one band") << v << QSize(16, 40) << 500 << 0 << 0;
    QTest::newRow("one row past a band") << v << QSize(16, 41) << 0 << 0 << 0;
    QTest::newRow("two bands exactly") << v << QSize(16, 80) << 1000 << 0 << 0;
    QTest::newRow("editor's height, top") << v << QSize(16, 383) << 0 << 0 << 0;
    QTest::newRow("editor's height, middle") << v << QSize(16, 383) << 500 << 0 << 0;
    QTest::newRow("editor's height, end") << v << QSize(16, 383) << 1000 << 0 << 0;
    QTest::newRow("tall, wide") << v << QSize(40, 1000) << 333 << 0 << 0;
    QTest::newRow("disabled") << v << QSize(16, 383) << 500 << 1 << 0;
    QTest::newRow("slider hovered") << v << QSize(16, 383) << 500 << 2 << 0;
    QTest::newRow("slider pressed") << v << QSize(16, 383) << 500 << 3 << 0;
    QTest::newRow("painter moved") << v << QSize(16, 383) << 500 << 0 << 1;
    QTest::newRow("painter scaled") << v << QSize(16, 383) << 500 << 0 << 2;
    QTest::newRow("painter clipped") << v << QSize(16, 383) << 500 << 0 << 3;
    QTest::newRow("horizontal") << int(Qt::Horizontal) << QSize(600, 16) << 500 << 0 << 0;
    QTest::newRow("horizontal, tall") << int(Qt::Horizontal) << QSize(600, 90) << 500 << 2 << 0;
}

void TestAppStyle::scrollBarsAsFusionDrawsThem() {
    QFETCH(int, orientation);
    QFETCH(QSize, size);
    QFETCH(int, value);
    QFETCH(int, state);
    QFETCH(int, painter);
    QScrollBar bar{Qt::Orientation(orientation)};
    bar.resize(size);
    const QStyleOptionSlider option = barOption(bar, value, state);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QCOMPARE(drawnBar(*QApplication::style(), option, bar, painter),
             drawnBar(*fusion, option, bar, painter));
}

void TestAppStyle::tallBarsAsFusionDrawsThemAtEveryPlace() {
    // Wherever the slider and the bands' edges fall against each other.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    for (int height : {41, 79, 80, 81, 120, 271, 383, 700}) {
        QScrollBar bar{Qt::Vertical};
        bar.resize(16, height);
        for (int value = 0; value <= 1000; value += 25) {
            for (int state : {0, 2, 3}) {
                const QStyleOptionSlider option = barOption(bar, value, state);
                const bool same = drawnBar(*QApplication::style(), option, bar, 0) ==
                                  drawnBar(*fusion, option, bar, 0);
                QVERIFY2(same, qPrintable(QStringLiteral("height %1, value %2, state %3")
                                              .arg(height)
                                              .arg(value)
                                              .arg(state)));
            }
        }
    }
}

void TestAppStyle::scrollBarOnScreenAsFusionDrawsIt() {
    BarWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    auto onScreen = [&] {
        w.window.repaint();
        return w.window.screen()->grabWindow(w.window.winId()).toImage();
    };
    const QImage ours = onScreen();
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    w.bar->setStyle(fusion.get());
    const QImage theirs = onScreen();
    w.bar->setStyle(nullptr);
    QCOMPARE(ours.size(), w.window.size());
    QCOMPARE(ours, theirs);
}

void TestAppStyle::deferredIconMadeOnceWhenFirstUsed() {
    int made = 0;
    const QIcon icon = deferredIcon([&made] {
        ++made;
        return twoSizeIcon();
    });
    QVERIFY(!icon.isNull());
    QIcon copy = icon;
    QIcon assigned;
    assigned = copy;
    QCOMPARE(made, 0);
    QCOMPARE(assigned.availableSizes(), twoSizeIcon().availableSizes());
    QCOMPARE(made, 1);
    (void)icon.pixmap(16);
    (void)copy.pixmap(32);
    QCOMPARE(made, 1);
}

void TestAppStyle::deferredIconAnswersAsTheIcon_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("mode");
    QTest::newRow("16, its own size") << 16 << int(QIcon::Normal);
    QTest::newRow("32, its own size") << 32 << int(QIcon::Normal);
    QTest::newRow("24, scaled down") << 24 << int(QIcon::Normal);
    QTest::newRow("64, larger than any") << 64 << int(QIcon::Normal);
    QTest::newRow("16, disabled") << 16 << int(QIcon::Disabled);
    QTest::newRow("32, selected") << 32 << int(QIcon::Selected);
}

void TestAppStyle::deferredIconAnswersAsTheIcon() {
    QFETCH(int, size);
    QFETCH(int, mode);
    const auto m = QIcon::Mode(mode);
    const QIcon direct = twoSizeIcon();
    const QIcon deferred = deferredIcon(twoSizeIcon);
    QCOMPARE(deferred.actualSize(QSize(size, size), m), direct.actualSize(QSize(size, size), m));
    QCOMPARE(imageOf(deferred.pixmap(size, m)), imageOf(direct.pixmap(size, m)));
    QCOMPARE(imageOf(deferred.pixmap(QSize(size, size), 2.0, m)),
             imageOf(direct.pixmap(QSize(size, size), 2.0, m)));
    // Painted into a rectangle wider than tall: centred the same way.
    auto painted = [&](const QIcon& icon) {
        QImage out(size * 2, size, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        QPainter p(&out);
        icon.paint(&p, out.rect(), Qt::AlignCenter, m);
        return out;
    };
    QCOMPARE(painted(deferred), painted(direct));
}

void TestAppStyle::extensionIconsAsFusionDrawsThem_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("direction");
    const int h = QStyle::SP_ToolBarHorizontalExtensionButton;
    const int v = QStyle::SP_ToolBarVerticalExtensionButton;
    QTest::newRow("horizontal, left to right") << h << int(Qt::LeftToRight);
    QTest::newRow("horizontal, right to left") << h << int(Qt::RightToLeft);
    QTest::newRow("vertical") << v << int(Qt::LeftToRight);
    // As the menu bar asks: no option, the application's direction.
    QTest::newRow("horizontal, no option") << h << -1;
}

void TestAppStyle::extensionIconsAsFusionDrawsThem() {
    QFETCH(int, which);
    QFETCH(int, direction);
    const auto sp = QStyle::StandardPixmap(which);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QStyleOption option;
    if (direction >= 0)
        option.direction = Qt::LayoutDirection(direction);
    const QStyleOption* asked = direction >= 0 ? &option : nullptr;
    const QIcon ours = QApplication::style()->standardIcon(sp, asked);
    const QIcon theirs = fusion->standardIcon(sp, asked);
    QVERIFY(!theirs.isNull());
    QCOMPARE(ours.availableSizes(), theirs.availableSizes());
    for (int size : {8, 16, 32})
        QCOMPARE(imageOf(ours.pixmap(size)), imageOf(theirs.pixmap(size)));

    // The menu bar's own button, shown when the window is too narrow for the menus.
    if (direction != -1)
        return;
    QMainWindow window;
    for (int i = 0; i < 8; ++i)
        window.menuBar()->addMenu(QStringLiteral("Menu &%1").arg(i));
    window.resize(120, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QToolButton* button = extensionButton(*window.menuBar());
    QTRY_VERIFY(button->isVisible());
    QCOMPARE(imageOf(button->icon().pixmap(button->iconSize())),
             imageOf(theirs.pixmap(button->iconSize())));
}

void TestAppStyle::appIconKeepsEverySize() {
    // The window system takes every size for the task bar and the title bar.
    const QIcon icon = appIcon();
    QCOMPARE(icon.availableSizes().size(), 7);
    for (const QSize& size : icon.availableSizes()) {
        const QImage image = imageOf(icon.pixmap(size));
        QCOMPARE(image.size(), size);
        // The red tile with its yellow band, at every size.
        QCOMPARE(image.pixelColor(1, size.height() / 2), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(size.width() / 2, int(size.height() * 0.66)),
                 QColor(255, 255, 0));
    }
}

QTEST_MAIN(TestAppStyle)
#include "tst_app_style.moc"
