/*
 * Checks pictures written as PNG against colours worked out separately from the same lines. Two of
 * the tests export the shared colour art, read the file back as an image and walk it cell by cell,
 * finding each pixel from the column, the line and the cell size for that zoom. The third feeds
 * the exporter a source that is far too large and looks at the refusal and at the file already
 * there. Files go into the class's temporary folder.
 */
#include "art_corpus.h"
#include "export_runs.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <QtTest>

#include <set>

using namespace vextil;
using namespace vextil::testing;

// QtTest stores row values by meta type, so the enum has to be declared before addColumn and
// QFETCH can carry it.
Q_DECLARE_METATYPE(vextil::cells::Scheme)

class TestPngExport : public QObject, TempFolder {
    Q_OBJECT

private Q_SLOTS:
    // The picture shows, in the middle of every cell, the colour the engine's reading gives it,
    // in both default schemes and at both zooms; past a line's end the default background.
    void cellsShowTheEngineReading_data() {
        QTest::addColumn<cells::Scheme>("scheme");
        QTest::addColumn<int>("zoom");
        QTest::newRow("light, zoom 1") << cells::Scheme::Light << 1;
        QTest::newRow("dark, zoom 1") << cells::Scheme::Dark << 1;
        QTest::newRow("light, zoom 2") << cells::Scheme::Light << 2;
        QTest::newRow("dark, zoom 2") << cells::Scheme::Dark << 2;
    }
    void cellsShowTheEngineReading() {
        QFETCH(cells::Scheme, scheme);
        QFETCH(int, zoom);
        const Defaults defaults = scheme == cells::Scheme::Dark ? darkDefaults() : lightDefaults();
        const std::vector<cells::ShownLine> lines = shownLines(colourArt());
        const QImage picture = exportedPicture(lines, zoom, scheme, at(QStringLiteral("a.png")));
        const QSize cell = exportedCell(zoom);
        const std::size_t cols = widest(lines);
        // Checked before any pixel is read, because the coordinates below are built from these
        // same factors; a null picture, 0 by 0, stops here too.
        QCOMPARE(picture.size(),
                 QSize(int(cols) * cell.width(), int(lines.size()) * cell.height()));

        // Mismatches are gathered instead of failing at the first, so one run names every wrong
        // cell.
        QStringList wrong;
        std::set<std::uint32_t> foregrounds;
        std::set<std::uint32_t> backgrounds;
        int checked = 0;
        for (std::size_t y = 0; y < lines.size(); ++y) {
            for (std::size_t x = 0; x < cols; ++x) {
                const irc::Cell c = cellAt(lines[y], x);
                const std::optional<QRgb> want = middleColour(c, lines[y].dimmed, defaults);
                // A cell without one expected colour in its middle is passed over and does not
                // count as checked.
                if (!want)
                    continue;
                ++checked;
                // A space can vouch only for its background, so its foreground index is not
                // counted as seen.
                if (c.fg.kind == irc::Colour::Kind::Index && c.ch != U' ')
                    foregrounds.insert(c.fg.value);
                if (c.bg.kind == irc::Colour::Kind::Index && c.ch == U' ')
                    backgrounds.insert(c.bg.value);
                // With a cell 8 pixels wide, column 3 would be sampled at x = 3 * 8 + 4 = 28.
                const QRgb got = picture.pixel(int(x) * cell.width() + cell.width() / 2,
                                               int(y) * cell.height() + cell.height() / 2);
                // A dimmed line is faded by the painter, which may round one step apart.
                if (colourDistance(got, *want) > (lines[y].dimmed ? 1 : 0))
                    wrong << QStringLiteral("line %1 col %2: %3, not %4")
                                 .arg(y)
                                 .arg(x)
                                 .arg(hexOf(got), hexOf(*want));
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        // Guards against a pass in which nearly all cells were skipped.
        QVERIFY(checked > 300);
        // Every numbered colour was seen as a foreground and as a background.
        QCOMPARE(foregrounds.size(), std::size_t(99));
        QCOMPARE(backgrounds.size(), std::size_t(99));
    }

    // Zoom 2 makes every cell exactly twice as wide and high: a block or a space covers its
    // doubled cell pixel for pixel.
    void zoomTwoDoublesEveryCell() {
        const std::vector<cells::ShownLine> lines = shownLines(colourArt());
        const QImage one =
            exportedPicture(lines, 1, cells::Scheme::Dark, at(QStringLiteral("1.png")));
        const QImage two =
            exportedPicture(lines, 2, cells::Scheme::Dark, at(QStringLiteral("2.png")));
        const QSize cell1 = exportedCell(1);
        QCOMPARE(exportedCell(2), cell1 * 2);
        QCOMPARE(two.size(), one.size() * 2);
        int wrong = 0;
        int cells = 0;
        for (std::size_t y = 0; y < lines.size(); ++y) {
            for (std::size_t x = 0; x < widest(lines); ++x) {
                const irc::Cell c = cellAt(lines[y], x);
                // Only cells filled with one colour can be expected to double exactly; an
                // underline or the rounding of a faded line could differ between zooms.
                if ((c.ch != U' ' && c.ch != U'\u2588') || c.underline || lines[y].dimmed)
                    continue;
                ++cells;
                for (int py = 0; py < cell1.height() * 2; ++py) {
                    for (int px = 0; px < cell1.width() * 2; ++px) {
                        // Halving leads back to the source pixel: with cells 8 wide, column 3 and
                        // px 5 give ax = 53, and 53 / 2 = 26 is pixel 2 of column 3 at zoom 1.
                        const int ax = int(x) * cell1.width() * 2 + px;
                        const int ay = int(y) * cell1.height() * 2 + py;
                        wrong += two.pixel(ax, ay) != one.pixel(ax / 2, ay / 2);
                    }
                }
            }
        }
        QVERIFY(cells > 300);
        QCOMPARE(wrong, 0);
    }

    // A picture too large to make is refused before anything is drawn, with its size in the
    // message, and the file there is kept.
    void tooLargeAPictureIsRefused() {
        // Builds each line of 1000 default cells only when asked, so the huge size costs no stored
        // art.
        class WideLines final : public exporting::LineSource {
        public:
            std::size_t lineCount() const override { return 2000; }
            cells::ShownLine line(std::size_t) const override { return {irc::Row(1000), false, 0}; }
        };
        const QString path = at(QStringLiteral("large.png"));
        // Known content, so that a truncated or replaced file would show at the end.
        writeBytes(path, "earlier");
        exporting::PngWriter writer(ui::artFont(), 1, cells::Scheme::Light);
        const WideLines lines;
        exporting::Exporter exporter(writer, lines);
        const exporting::ExportResult result = exporter.exportTo(path);
        QCOMPARE(result.status, exporting::ExportResult::Status::Failed);
        // The expected numbers follow the font's cell: 8 by 16 would read 8000 × 32000.
        const QSize cell = exportedCell(1);
        QVERIFY2(result.message.contains(QStringLiteral("the picture would be %1 × %2 pixels")
                                             .arg(1000 * cell.width())
                                             .arg(2000 * cell.height())),
                 qPrintable(result.message));
        QVERIFY(result.message.endsWith(QStringLiteral("The file that was there is unchanged.")));
        QCOMPARE(fileBytes(path), QByteArray("earlier"));
    }
};

// Fonts in Qt need a GUI application object, which this macro creates.
QTEST_MAIN(TestPngExport)
#include "tst_png_export.moc"
