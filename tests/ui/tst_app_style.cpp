// The program's style and its icons made on first use: they look as what they stand for, and
// what they put off (reading pictures, loading image plug-ins) happens only when drawn.
#include "ui/app_icon.h"
#include "ui/app_style.h"
#include "ui/deferred_icon.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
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
