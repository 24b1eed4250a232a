#include "art/block_elements.h"
#include "art_corpus.h"
#include "export/html_writer.h"
#include "export/window_look.h"
#include "export_runs.h"
#include "support/file_bytes.h"
#include "support/headless_chromium.h"
#include "support/temp_folder.h"
#include "ui/art_font.h"

#include <QRegularExpression>
#include <QtTest>

using namespace vextil;
using namespace vextil::testing;

Q_DECLARE_METATYPE(vextil::art::Scheme)

namespace {

// The page of the lines as the art window at zoom 1 in that scheme would draw them.
void exportPage(const std::vector<art::ShownLine>& lines, art::Scheme scheme, const QString& path) {
    art::CellRenderer renderer(ui::artFont());
    renderer.setScheme(scheme);
    exporting::HtmlWriter writer(exporting::htmlLook(renderer));
    exportLines(writer, lines, path);
}

// The text of the <pre> of a page the browser wrote out again: tags dropped, the references
// its writer uses read back.
QStringList preLines(const QByteArray& dom) {
    QString text = QString::fromUtf8(dom);
    const qsizetype open = text.indexOf(QStringLiteral("<pre>"));
    const qsizetype close = text.indexOf(QStringLiteral("</pre>"));
    if (open < 0 || close < open)
        return {QStringLiteral("<no pre in the page>")};
    text = text.mid(open + 5, close - open - 5);
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral("\u00A0"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text.split(QLatin1Char('\n'));
}

// Finds, in the browser, every character of the <pre> that does not stand on its own cell:
// each is measured where it stands (or, when a box of its own holds it, where that box does)
// against its column times the cell's width. "ok", or the characters out of place.
const char* kMeasureCells = R"(<script>
const pre = document.querySelector('pre');
const base = pre.getBoundingClientRect().left;
const w = CELL;
const wrong = [];
let line = 0, col = 0;
const walk = document.createTreeWalker(pre, NodeFilter.SHOW_TEXT);
for (let n = walk.nextNode(); n; n = walk.nextNode()) {
  for (let i = 0; i < n.data.length;) {
    const cp = n.data.codePointAt(i);
    const len = cp > 0xFFFF ? 2 : 1;
    if (cp === 10) { ++line; col = 0; i += len; continue; }
    const p = n.parentElement;
    let x;
    if (p !== pre && p.parentElement !== pre && p.textContent.length === len) {
      x = p.getBoundingClientRect().left - base;
    } else {
      const r = document.createRange();
      r.setStart(n, i);
      r.setEnd(n, i + len);
      const rects = r.getClientRects();
      x = rects.length ? rects[0].left - base : -1;
    }
    if (Math.abs(x - col * w) > 1)
      wrong.push('line ' + line + ' col ' + col + ' U+' + cp.toString(16) + ' at ' + x);
    ++col;
    i += len;
  }
}
const out = document.createElement('div');
out.id = 'cells';
out.textContent = wrong.length ? wrong.join('; ') : 'ok';
document.body.appendChild(out);
</script>)";

QString rowText(const irc::Row& row) {
    QString s;
    for (const irc::Cell& c : row)
        s += QString::fromUcs4(&c.ch, 1);
    return s;
}

} // namespace

class TestHtmlBrowser : public QObject, TempFolder {
    Q_OBJECT

    HeadlessChromium browser_;

private Q_SLOTS:
    void initTestCase() {
        if (!browser_.found())
            QSKIP("chromium is not installed (tools/setup.sh installs it)");
    }

    // The browser's picture of the page matches the PNG export cell by cell: the colours in the
    // middle and the quarters of every space and block element cell, and of the cells past each
    // line's end.
    void screenshotMatchesThePicture_data() {
        QTest::addColumn<art::Scheme>("scheme");
        QTest::newRow("light") << art::Scheme::Light;
        QTest::newRow("dark") << art::Scheme::Dark;
    }
    void screenshotMatchesThePicture() {
        QFETCH(art::Scheme, scheme);
        const std::vector<art::ShownLine> lines = shownLines(colourArt());
        const QString page = at(QStringLiteral("art.html"));
        const QString shot = at(QStringLiteral("shot.png"));
        exportPage(lines, scheme, page);
        const QImage picture = exportedPicture(lines, 1, scheme, at(QStringLiteral("art.png")));
        QVERIFY(!picture.isNull());
        // Chromium's window keeps a minimum size; anything larger than the picture will do.
        const QSize window = picture.size().expandedTo(QSize(500, 500)) + QSize(40, 40);
        QVERIFY2(browser_.screenshot(page, window, shot), qPrintable(browser_.why()));
        const QImage seen = QImage(shot).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(seen.size(), window);

        const QSize cell = exportedCell(1);
        const Defaults defaults = scheme == art::Scheme::Dark ? darkDefaults() : lightDefaults();
        QStringList wrong;
        int checked = 0;
        for (std::size_t y = 0; y < lines.size(); ++y) {
            for (std::size_t x = 0; x < widest(lines); ++x) {
                const irc::Cell c = cellAt(lines[y], x);
                if (!middleColour(c, lines[y].dimmed, defaults) && !art::blockElement(c.ch))
                    continue;
                // The middle, and the middles of the quarters, where block elements differ.
                const QPoint corner(int(x) * cell.width(), int(y) * cell.height());
                const int w = cell.width();
                const int h = cell.height();
                for (const QPoint at :
                     {QPoint(w / 2, h / 2), QPoint(w / 4, h / 4), QPoint(3 * w / 4, h / 4),
                      QPoint(w / 4, 3 * h / 4), QPoint(3 * w / 4, 3 * h / 4)}) {
                    const QRgb want = picture.pixel(corner + at);
                    const QRgb got = seen.pixel(corner + at);
                    ++checked;
                    if (colourDistance(want, got) > 1)
                        wrong << QStringLiteral("line %1 col %2 (%3, %4): %5 in the browser, %6 in "
                                                "the picture")
                                     .arg(y)
                                     .arg(x)
                                     .arg(at.x())
                                     .arg(at.y())
                                     .arg(hexOf(got), hexOf(want));
                }
            }
        }
        QVERIFY(checked > 300);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        // Outside the art the page shows the default background, as the picture's edge does.
        const QPoint outside(picture.width() + 10, picture.height() + 10);
        QCOMPARE(hexOf(seen.pixel(outside)), hexOf(defaults.background));
    }

    // Every character takes exactly its cell in the page, also those a browser gives no width
    // of their own (the soft hyphen), joins to the one before (combining marks), reorders
    // (direction marks and letters of right-to-left scripts) or draws two cells wide; a
    // character after them stays on its cell.
    void everyCharacterTakesItsCell_data() {
        QTest::addColumn<QByteArray>("line");
        std::string everything;
        for (int b = 0x20; b <= 0xFF; ++b) {
            if (b != 0x7F)
                everything += char(b);
        }
        QTest::newRow("every Windows-1252 character")
            << QByteArray::fromStdString(everything + "X");
        QTest::newRow("Windows-1252 soft hyphen in a run") << QByteArray("ab\xAD"
                                                                         "cd\xAD"
                                                                         "\xFF");
        QTest::newRow("UTF-8 zero-width characters")
            << QString::fromUtf8("a\u200Bb\u200Cc\u200Dd\u2060e\uFEFFf\u00ADg\uFE0Fh\u034Fi")
                   .toUtf8();
        QTest::newRow("UTF-8 combining marks")
            << QString::fromUtf8("e\u0301a\u0308o\u0303\u20DDx\u0489y").toUtf8();
        QTest::newRow("UTF-8 direction marks and right-to-left letters")
            << QString::fromUtf8("a\u202Ebc\u202Cd\u200Fe\u05D0\u05D1f\u0627\u0644g\u2067h\u2069i")
                   .toUtf8();
        QTest::newRow("UTF-8 wide characters") << QString::fromUtf8("a一b😀c").toUtf8();
        QTest::newRow("UTF-8 line and paragraph separators")
            << QString::fromUtf8("a\u2028b\u2029c\u0085d").toUtf8();
    }
    void everyCharacterTakesItsCell() {
        QFETCH(QByteArray, line);
        const std::vector<art::ShownLine> lines = shownLines({"\x03"
                                                              "04,02" +
                                                                  line.toStdString(),
                                                              line.toStdString()});
        const QString page = at(QStringLiteral("cells.html"));
        exportPage(lines, art::Scheme::Light, page);
        QByteArray html = fileBytes(page);
        QByteArray script(kMeasureCells);
        script.replace("CELL", QByteArray::number(exportedCell(1).width()));
        html.replace("</body>", script + "</body>");
        const QString measured = at(QStringLiteral("cells-measured.html"));
        writeBytes(measured, html);
        QByteArray dom;
        QVERIFY2(browser_.dumpDom(measured, &dom), qPrintable(browser_.why()));
        const QRegularExpression result(QStringLiteral("<div id=\"cells\">([^<]*)</div>"));
        const QRegularExpressionMatch m = result.match(QString::fromUtf8(dom));
        QVERIFY2(m.hasMatch(), "the page was not measured");
        QCOMPARE(m.captured(1), QStringLiteral("ok"));
    }

    // What HTML reads as markup, every Windows-1252 character and the block elements (drawn as
    // shapes) reach the browser as themselves, and the page holds nothing but the page: no script,
    // nothing from elsewhere.
    void charactersComeOutAsThemselves() {
        std::string everything;
        for (int b = 0x20; b <= 0xFF; ++b) {
            if (b != 0x7F)
                everything += char(b);
        }
        const std::vector<std::string> source = {"<b>&amp; \"quoted\" 'single' </pre> &lt;",
                                                 everything,
                                                 "\x03"
                                                 "04,02<&>\x16\"'",
                                                 "\x03"
                                                 "04,02a" +
                                                     blockElements() + "z"};
        const std::vector<art::ShownLine> lines = shownLines(source);
        const QString page = at(QStringLiteral("chars.html"));
        exportPage(lines, art::Scheme::Light, page);

        QByteArray dom;
        QVERIFY2(browser_.dumpDom(page, &dom), qPrintable(browser_.why()));
        QStringList want;
        for (const art::ShownLine& l : lines)
            want << rowText(l.row);
        QCOMPARE(preLines(dom), want);
        // The Windows-1252 line was read as such (the five bytes it leaves undefined as U+FFFD)
        // and came through as itself.
        QVERIFY(want[1].contains(
            QStringLiteral("~€\uFFFD‚ƒ„…†‡ˆ‰Š‹Œ\uFFFDŽ\uFFFD\uFFFD‘’“”•–—˜™š›œ\uFFFDžŸ\u00A0¡¢£")));
        QVERIFY(want[1].endsWith(QStringLiteral("÷øùúûüýþÿ")));

        const QString html = QString::fromUtf8(fileBytes(page));
        QCOMPARE(html.toUtf8(), fileBytes(page)); // valid UTF-8
        // Only these elements and attributes, so no script, no handler, nothing loaded.
        const QRegularExpression tag(QStringLiteral("<([!/]?[A-Za-z]+)([^>]*)>"));
        const QStringList elements = {"!DOCTYPE", "html",   "/html", "head",   "/head", "meta",
                                      "title",    "/title", "style", "/style", "body",  "/body",
                                      "pre",      "/pre",   "span",  "/span"};
        for (const QRegularExpressionMatch& m : tag.globalMatch(html)) {
            QVERIFY2(elements.contains(m.captured(1)), qPrintable(m.captured(0)));
            const QString attributes = m.captured(2).trimmed();
            QVERIFY2(attributes.isEmpty() || attributes == QLatin1String("html") ||
                         attributes == QLatin1String("charset=\"utf-8\"") ||
                         attributes.startsWith(QLatin1String("style=\"")),
                     qPrintable(m.captured(0)));
        }
        for (const char* outside : {"url(", "@import", "//", "src=", "href="})
            QVERIFY2(!html.contains(QLatin1String(outside), Qt::CaseInsensitive), outside);
    }
};

QTEST_MAIN(TestHtmlBrowser)
#include "tst_html_browser.moc"
