#include "editor/menu_catalogue.h"
#include "ui/art_font.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QtTest>

#include <cmath>

using namespace vextil;

namespace {

QString ch(char32_t cp) {
    return QString::fromUcs4(&cp, 1);
}

// Text drawn black on white, each string a line one font height below the one before.
QImage draw(const QStringList& lines, const QString& over = QString()) {
    const QFont font = ui::artFont();
    const QFontMetricsF fm(font);
    QImage img(80, 80, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(font);
    p.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QPointF(0, fm.ascent() + i * fm.height()), lines[i]);
    if (!over.isEmpty())
        p.drawText(QPointF(0, fm.ascent()), over);
    return img;
}

bool dark(const QImage& img, int x, int y) {
    return qGray(img.pixel(x, y)) < 128;
}

// Every pixel of the rectangle is inked.
bool filled(const QImage& img, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!dark(img, x, y))
                return false;
    return true;
}

// The inked pixels' bounds.
QRect ink(const QImage& img) {
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (dark(img, x, y))
                r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

// The art font draws every block character of Characters > Blocks itself, one column wide, and
// the solid ones fill their cell to its edges, so that blocks side by side and line under line
// join without gaps.
class TestBlockGlyphs : public QObject {
    Q_OBJECT
private slots:
    void everyBlockIsOneColumnOfTheFont() {
        const QFont font = ui::artFont();
        const QFontMetricsF fm(font);
        const QRawFont raw = QRawFont::fromFont(font);
        const qreal column = fm.horizontalAdvance(QLatin1Char('M'));
        int count = 0;
        for (const editor::MenuItem& set : editor::blocksMenu().children) {
            for (const editor::MenuItem& item : set.children) {
                const QString c =
                    QString::fromUtf8(item.snippet.data(), qsizetype(item.snippet.size()));
                QCOMPARE(c.size(), 1);
                QVERIFY2(raw.supportsCharacter(c.at(0)), qPrintable(c));
                QCOMPARE(fm.horizontalAdvance(c), column);
                QCOMPARE(fm.horizontalAdvance(c.repeated(10)), column * 10);
                ++count;
            }
        }
        QCOMPARE(count, 40);
    }

    void solidBlocksTouchTheirNeighbours() {
        const QFontMetricsF fm(ui::artFont());
        const int w3 = int(std::floor(3 * fm.horizontalAdvance(QLatin1Char('M'))));
        const int h = int(std::floor(fm.height()));
        // Three full blocks in a row on three lines: one solid area.
        const QString full = ch(0x2588).repeated(3);
        QVERIFY(filled(draw({full, full, full}), 0, 0, w3, 3 * h));
        // The upper half over the lower half fills the cell; each alone fills only its half.
        const QImage halves = draw({ch(0x2580).repeated(3)}, ch(0x2584).repeated(3));
        QVERIFY(filled(halves, 0, 0, w3, h));
        QVERIFY(!dark(draw({ch(0x2580)}), 1, h - 1));
        QVERIFY(!dark(draw({ch(0x2584)}), 1, 0));
        QVERIFY(filled(draw({ch(0x258C) + ch(0x2590)}, ch(0x2590) + ch(0x258C)), 0, 0,
                       int(std::floor(2 * fm.horizontalAdvance(QLatin1Char('M')))), h));
    }

    void linesJoinAcrossCells_data() {
        QTest::addColumn<uint>("horizontal");
        QTest::addColumn<uint>("vertical");
        QTest::newRow("single") << 0x2500u << 0x2502u;
        QTest::newRow("double") << 0x2550u << 0x2551u;
    }
    void linesJoinAcrossCells() {
        QFETCH(uint, horizontal);
        QFETCH(uint, vertical);
        const QFontMetricsF fm(ui::artFont());
        const int w3 = int(std::floor(3 * fm.horizontalAdvance(QLatin1Char('M'))));
        const int h = int(std::floor(fm.height()));
        const QImage across = draw({ch(horizontal).repeated(3)});
        const QRect a = ink(across);
        QVERIFY(filled(across, 0, a.top(), w3, a.top() + 1));
        const QImage down = draw({ch(vertical), ch(vertical), ch(vertical)});
        const QRect d = ink(down);
        QVERIFY(filled(down, d.left(), 0, d.left() + 1, 3 * h));
    }

    // The shades and quadrants reach the edges of their cell.
    void patternsReachTheCellEdges() {
        const QFontMetricsF fm(ui::artFont());
        const int w = int(std::floor(fm.horizontalAdvance(QLatin1Char('M'))));
        const int h = int(std::floor(fm.height()));
        for (char32_t cp : {0x2591, 0x2592, 0x2593}) {
            const QRect r = ink(draw({ch(cp)}));
            QVERIFY2(r.left() <= 1 && r.top() <= 1 && r.right() >= w - 2 && r.bottom() >= h - 2,
                     qPrintable(ch(cp)));
        }
        // The quadrants of one cell put together make the full block.
        QImage all = draw({ch(0x2598)});
        QPainter p(&all);
        p.setFont(ui::artFont());
        p.setPen(Qt::black);
        for (char32_t cp : {0x259D, 0x2596, 0x2597})
            p.drawText(QPointF(0, fm.ascent()), ch(cp));
        p.end();
        QVERIFY(filled(all, 0, 0, w, h));
    }
};

QTEST_MAIN(TestBlockGlyphs)
#include "tst_block_glyphs.moc"
