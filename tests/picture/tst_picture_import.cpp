/*
 * Tests the conversion from pixels to coloured text, mostly from end to end: a picture made in
 * memory goes through importPicture, and the resulting lines are parsed again with irc::readLine,
 * so that the checks see what a reader of the text would see. Others call one stage directly:
 * convert on a prepared grid, the CIEDE2000 difference, or the row count for an aspect ratio.
 * Pictures are flat, two-coloured or noise from a fixed seed. The thread test changes an
 * environment variable for the whole process and has to restore it.
 */
#include "irc/message_limit.h"
#include "irc/palette.h"
#include "irc/read_line.h"
#include "picture/art_text.h"
#include "picture/colour_space.h"
#include "picture/convert.h"
#include "picture/picture_import.h"

#include <QImage>
#include <QtTest>

#include <random>

using namespace vextil;
using namespace vextil::picture;

// Qt Test keeps table values in QVariant, which needs these declarations for the enums. They have
// to stand at global scope, outside the namespace below, and before the first use as a column.
Q_DECLARE_METATYPE(vextil::picture::CellKind)
Q_DECLARE_METATYPE(vextil::picture::PaletteChoice)
Q_DECLARE_METATYPE(vextil::picture::Dither)

namespace {

QImage flat(int w, int h, QRgb argb) {
    QImage image(w, h, QImage::Format_ARGB32);
    // Made through fromRgba because building a QColor straight from a QRgb ignores its alpha, and
    // the transparent pictures below would come out opaque.
    image.fill(QColor::fromRgba(argb));
    return image;
}

// Whole cells are written with single-byte characters alone, while block characters take several
// bytes in UTF-8 and would be read as several cells in Windows-1252.
irc::Decoding decodingOf(CellKind kind) {
    return kind == CellKind::Whole ? irc::Decoding::Cp1252 : irc::Decoding::Utf8;
}

// The one colour a cell shows when it shows one: a space's background or a full block's
// foreground; otherwise a colour no line can set.
irc::Colour soleColour(const irc::Cell& cell) {
    // Reverse swaps the two colours, so it is undone before the character decides which of them is
    // seen.
    const irc::Colour& fg = cell.reverse ? cell.bg : cell.fg;
    const irc::Colour& bg = cell.reverse ? cell.fg : cell.bg;
    if (cell.ch == U' ')
        return bg;
    if (cell.ch == U'\u2588')
        return fg;
    return irc::Colour::rgb(0x123456);
}

// Which quadrants (bit 0 top left, 1 top right, 2 bottom left, 3 bottom right) a block
// character inks: the block elements' own meaning.
unsigned inkedQuadrants(char32_t ch) {
    // Each value is the sum of the inked quadrants' bits. The upper half block is 1 + 2 = 3, and
    // U+2599, which lacks only the top right, is 1 + 4 + 8 = 13. A space or any other character
    // counts as all background.
    switch (ch) {
    case U'\u2598':
        return 1;
    case U'\u259D':
        return 2;
    case U'\u2580':
        return 3;
    case U'\u2596':
        return 4;
    case U'\u258C':
        return 5;
    case U'\u259E':
        return 6;
    case U'\u259B':
        return 7;
    case U'\u2597':
        return 8;
    case U'\u259A':
        return 9;
    case U'\u2590':
        return 10;
    case U'\u259C':
        return 11;
    case U'\u2584':
        return 12;
    case U'\u2599':
        return 13;
    case U'\u259F':
        return 14;
    case U'\u2588':
        return 15;
    default:
        return 0;
    }
}

// The average in linear light of what the rows show over their quadrants (a half block's half
// counting as its two quadrants).
Linear averageShown(const std::vector<irc::Row>& rows) {
    // Sums in linear light, because that is how neighbouring areas blend when seen from afar;
    // averaging the encoded RGB values would give too dark a result. The rows must hold at least
    // one cell, as the sum is divided by the count.
    Linear sum;
    int count = 0;
    for (const irc::Row& row : rows)
        for (const irc::Cell& cell : row) {
            const unsigned ink = inkedQuadrants(cell.ch);
            for (int q = 0; q < 4; ++q) {
                // Bit q of the ink says whether that quadrant shows the foreground. The colour's
                // value is used as a palette index, so the cells must carry indexed colours and
                // not the default one. Reverse is not looked at.
                const irc::Colour& c = (ink >> q) & 1u ? cell.fg : cell.bg;
                const Linear l = linearFromRgb(irc::rgbOf(static_cast<int>(c.value)));
                sum = {sum.r + l.r, sum.g + l.g, sum.b + l.b};
                ++count;
            }
        }
    return {sum.r / count, sum.g / count, sum.b / count};
}

// Everything not passed in keeps its default, so a test that needs a fixed height has to turn
// keepAspect off itself.
ImportChoices choicesFor(CellKind kind, PaletteChoice palette, Dither dither, int width) {
    ImportChoices c;
    c.convert.cells = kind;
    c.convert.palette = palette;
    c.convert.dither = dither;
    c.width = width;
    return c;
}

} // namespace

class TestPictureImport : public QObject {
    Q_OBJECT
private slots:
    void flatColourBecomesThatColour_data();
    void flatColourBecomesThatColour();
    void twoColourHalfBlocks_data();
    void twoColourHalfBlocks();
    void diffusionKeepsTheAverage_data();
    void diffusionKeepsTheAverage();
    void transparentBecomesDefault_data();
    void transparentBecomesDefault();
    void widestWidthFitsTheMessage_data();
    void widestWidthFitsTheMessage();
    void coloursMatchPerceptually_data();
    void coloursMatchPerceptually();
    void ciede2000KnownPairs_data();
    void ciede2000KnownPairs();
    void aspectFollowsTheCell_data();
    void aspectFollowsTheCell();
    void threadsGiveTheSameArt_data();
    void threadsGiveTheSameArt();
};

// Crosses three cell kinds with three dithers, and each pair with five colours of the 16 and four
// that only the larger palette has: 3 x 3 x 9 = 81 rows.
void TestPictureImport::flatColourBecomesThatColour_data() {
    QTest::addColumn<CellKind>("kind");
    QTest::addColumn<PaletteChoice>("palette");
    QTest::addColumn<Dither>("dither");
    QTest::addColumn<int>("colour");
    const std::pair<CellKind, const char*> kinds[] = {{CellKind::Whole, "whole"},
                                                      {CellKind::HalfBlocks, "half"},
                                                      {CellKind::Quadrants, "quadrants"}};
    const std::pair<Dither, const char*> dithers[] = {{Dither::None, "none"},
                                                      {Dither::Ordered, "ordered"},
                                                      {Dither::ErrorDiffusion, "diffusion"}};
    for (const auto& [kind, kindName] : kinds)
        for (const auto& [dither, ditherName] : dithers) {
            for (int n : {0, 1, 4, 10, 14})
                QTest::addRow("%s %s 16 colour %d", kindName, ditherName, n)
                    << kind << PaletteChoice::Classic16 << dither << n;
            for (int n : {17, 45, 66, 93})
                QTest::addRow("%s %s 99 colour %d", kindName, ditherName, n)
                    << kind << PaletteChoice::All99 << dither << n;
        }
}

void TestPictureImport::flatColourBecomesThatColour() {
    QFETCH(CellKind, kind);
    QFETCH(PaletteChoice, palette);
    QFETCH(Dither, dither);
    QFETCH(int, colour);
    // Neither 37 nor 23 divides evenly into the cells, so many cells take in parts of pixels. The
    // average of equal colours must still be that colour exactly, and as the palette holds it, no
    // dither has an error to spread.
    const QImage picture = flat(37, 23, 0xFF000000u | irc::rgbOf(colour));
    const ImportedArt art = importPicture(picture, choicesFor(kind, palette, dither, 12));
    QVERIFY(!art.lines.empty());
    for (const std::string& line : art.lines) {
        const irc::Row row = irc::readLine(line, decodingOf(kind));
        QCOMPARE(row.size(), std::size_t{12});
        for (const irc::Cell& cell : row)
            QCOMPARE(soleColour(cell), irc::Colour::index(colour));
    }
}

// Error diffusion passes on what a sub-cell could not show, so a flat colour no palette colour
// matches comes out, averaged over the art, as that colour. A quadrant cell's top-left once
// had its error dropped (all its neighbours are decided with it), and the other sub-cells of
// a cell never took the errors of those before them. The colours lie inside the sRGB cube: an
// error that pushes a channel past 0 or 1 cannot be shown by any colour.
void TestPictureImport::diffusionKeepsTheAverage_data() {
    QTest::addColumn<CellKind>("kind");
    QTest::addColumn<PaletteChoice>("palette");
    QTest::addColumn<QRgb>("colour");
    const std::pair<CellKind, const char*> kinds[] = {{CellKind::HalfBlocks, "half"},
                                                      {CellKind::Quadrants, "quadrants"}};
    const std::pair<PaletteChoice, const char*> palettes[] = {{PaletteChoice::Classic16, "16"},
                                                              {PaletteChoice::All99, "99"}};
    // These carry no alpha bits; the test gives the opacity separately when it fills the grid.
    const std::pair<QRgb, const char*> colours[] = {{0xBCBCBC, "light grey"},
                                                    {0xA0522D, "sienna"},
                                                    {0x556B2F, "dark olive"},
                                                    {0x8B4A6B, "plum"},
                                                    {0x4682B4, "steel blue"}};
    for (const auto& [kind, kindName] : kinds)
        for (const auto& [palette, paletteName] : palettes)
            for (const auto& [colour, colourName] : colours)
                QTest::addRow("%s %s %s", kindName, paletteName, colourName)
                    << kind << palette << colour;
}

void TestPictureImport::diffusionKeepsTheAverage() {
    QFETCH(CellKind, kind);
    QFETCH(PaletteChoice, palette);
    QFETCH(QRgb, colour);
    // The grid gets exactly one sub-pixel for each sub-cell and goes straight to convert(), so
    // scaling a picture plays no part in the result.
    const SubCells sub = subCellsOf(kind);
    // 48 x 48 cells are enough for the error still undelivered at the edges to weigh little in the
    // average.
    constexpr int kCells = 48;
    SubPixelGrid grid;
    grid.width = kCells * sub.across;
    grid.height = kCells * sub.down;
    // The cast makes the multiplication itself run in size_t and not in int. Every sub-pixel is
    // fully opaque.
    grid.pixels.assign(static_cast<std::size_t>(grid.width) * grid.height,
                       SubPixel{linearFromRgb(colour), 1.0f});
    const std::vector<irc::Row> rows =
        convert(grid, {kind, palette, Dither::ErrorDiffusion, Adjustments{}});
    QCOMPARE(rows.size(), std::size_t{kCells});
    const Linear shown = averageShown(rows);
    // A CIEDE2000 difference of about 1 is roughly the least the eye can notice, hence the limit
    // below.
    const float difference = ciede2000(cielab(shown), cielab(linearFromRgb(colour)));
    // The failing check would print only its own condition, so the average and the difference are
    // reported here first.
    if (difference >= 1.0f)
        qWarning() << "shown on average" << shown.r << shown.g << shown.b << "ΔE" << difference;
    QVERIFY(difference < 1.0f);
}

void TestPictureImport::twoColourHalfBlocks_data() {
    QTest::addColumn<QRgb>("top");
    QTest::addColumn<QRgb>("bottom");
    QTest::addColumn<PaletteChoice>("palette");
    QTest::addColumn<int>("fg");
    QTest::addColumn<int>("bg");
    // The foreground belongs to the top half, as the cells are expected to be upper half blocks.
    // The same picture must give the same pair from both palettes, although the larger one offers
    // many more candidates.
    QTest::newRow("red over blue, 16")
        << 0xFFFF0000u << 0xFF0000FCu << PaletteChoice::Classic16 << 4 << 12;
    QTest::newRow("red over blue, 99")
        << 0xFFFF0000u << 0xFF0000FCu << PaletteChoice::All99 << 4 << 12;
    QTest::newRow("white over black")
        << 0xFFFFFFFFu << 0xFF000000u << PaletteChoice::Classic16 << 0 << 1;
    // Both colours have indexes above 15, so this row would fail if the choice were limited to the
    // first 16.
    QTest::newRow("extended colours")
        << 0xFFFF9C9Cu << 0xFF474700u << PaletteChoice::All99 << 76 << 18;
}

void TestPictureImport::twoColourHalfBlocks() {
    QFETCH(QRgb, top);
    QFETCH(QRgb, bottom);
    QFETCH(PaletteChoice, palette);
    QFETCH(int, fg);
    QFETCH(int, bg);
    // Three cell rows, each the top colour over the bottom one, two pixels a half.
    QImage picture(10, 12, QImage::Format_ARGB32);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 10; ++x)
            picture.setPixel(x, y, (y % 4) < 2 ? top : bottom);
    // Five cells over 10 pixels and three rows over 12 put each half block on 2 x 2 pixels of a
    // single colour. Even with error diffusion on, there is then nothing to pass on.
    ImportChoices choices = choicesFor(CellKind::HalfBlocks, palette, Dither::ErrorDiffusion, 5);
    // Lets the height of 3 set below stand; otherwise the row count would follow from the
    // picture's shape.
    choices.keepAspect = false;
    choices.height = 3;
    const ImportedArt art = importPicture(picture, choices);
    QCOMPARE(art.rows.size(), std::size_t{3});
    for (std::size_t r = 0; r < art.rows.size(); ++r) {
        const irc::Row row = irc::readLine(art.lines[r], irc::Decoding::Utf8);
        QCOMPARE(row.size(), std::size_t{5});
        for (const irc::Cell& cell : row) {
            QCOMPARE(cell.ch, U'\u2580');
            QCOMPARE(cell.fg, irc::Colour::index(fg));
            QCOMPARE(cell.bg, irc::Colour::index(bg));
        }
        // One colour code for the whole row and nothing else but the blocks.
        const std::string code = "\x03" + std::to_string(fg) + "," + std::to_string(bg);
        // Compares the bytes as well, because parsing alone would not notice a colour code
        // repeated before each block: the cells would be the same and the line needlessly long.
        QCOMPARE(QByteArray::fromStdString(art.lines[r]),
                 QByteArray::fromStdString(code + "\u2580\u2580\u2580\u2580\u2580"));
    }
}

// Each cell kind is paired with a different dither, so that all three dithers meet transparent
// pixels without a full cross of the two.
void TestPictureImport::transparentBecomesDefault_data() {
    QTest::addColumn<CellKind>("kind");
    QTest::addColumn<Dither>("dither");
    QTest::newRow("whole") << CellKind::Whole << Dither::None;
    QTest::newRow("half blocks") << CellKind::HalfBlocks << Dither::ErrorDiffusion;
    QTest::newRow("quadrants") << CellKind::Quadrants << Dither::Ordered;
}

void TestPictureImport::transparentBecomesDefault() {
    QFETCH(CellKind, kind);
    QFETCH(Dither, dither);
    // Transparent pixels keep a colour of their own in ARGB32; it must not show.
    const QImage picture = flat(40, 40, 0x00FF0000u);
    const ImportChoices choices = choicesFor(kind, PaletteChoice::All99, dither, 20);
    const ImportedArt art = importPicture(picture, choices);
    // cellRowsOf announces the height without converting anything, and must agree with what the
    // import then makes.
    QCOMPARE(art.lines.size(), std::size_t(cellRowsOf(picture, choices)));
    for (const std::string& line : art.lines) {
        // Every row keeps one cell, so that playing it sends a message.
        QCOMPARE(QByteArray::fromStdString(line), QByteArray(" "));
        const irc::Row row = irc::readLine(line, decodingOf(kind));
        // The cell must leave the background unset. An indexed black or white would look right on
        // one reader's screen and wrong on another's.
        QCOMPARE(row.front().bg, irc::Colour::none());
    }

    // Half of it opaque: the other half's cells show the default background under the block.
    QImage half = flat(40, 40, 0x00000000u);
    // The opaque part is 20 of 40 pixels wide, and at 20 cells across each cell takes two pixels.
    // The edge falls between cells 10 and 11, so no cell is part transparent.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x)
            half.setPixel(x, y, 0xFFFF0000u);
    const ImportedArt halfArt = importPicture(half, choices);
    for (const std::string& line : halfArt.lines) {
        const irc::Row row = irc::readLine(line, decodingOf(kind));
        QCOMPARE(row.size(), std::size_t{10}); // the transparent rest is not written
        for (const irc::Cell& cell : row)
            QCOMPARE(soleColour(cell), irc::Colour::index(4));
    }
}

// The names matter because nick and channel travel in the same length-limited message as the line,
// and longer ones leave it less room.
void TestPictureImport::widestWidthFitsTheMessage_data() {
    QTest::addColumn<CellKind>("kind");
    QTest::addColumn<PaletteChoice>("palette");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("channel");
    QTest::newRow("half blocks 16") << CellKind::HalfBlocks << PaletteChoice::Classic16 << "artist"
                                    << "#art";
    QTest::newRow("quadrants 99, long names")
        << CellKind::Quadrants << PaletteChoice::All99 << "a_rather_long_nickname"
        << "#a-channel-with-a-long-name";
    QTest::newRow("whole cells 99") << CellKind::Whole << PaletteChoice::All99 << "n"
                                    << "#c";
}

void TestPictureImport::widestWidthFitsTheMessage() {
    QFETCH(CellKind, kind);
    QFETCH(PaletteChoice, palette);
    QFETCH(QString, nick);
    QFETCH(QString, channel);
    // Noise: nearly every cell needs its own colour code, so 400 cells take far too many bytes.
    std::mt19937 random(7);
    QImage picture(300, 200, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
    const int limit = irc::playbackLimit(nick.toStdString(), channel.toStdString());
    // The width of 1 is only a start; the calls below put in the widths to be measured.
    ImportChoices choices = choicesFor(kind, palette, Dither::None, 1);
    const int width = widestWidthWithin(picture, choices, limit);
    // Bounds well away from either extreme, so that a search which simply returned its smallest or
    // largest candidate would be caught.
    QVERIFY(width > 10);
    QVERIFY(width < 400);
    // Changes the width in the shared choices and keeps the rest, so both measurements differ in
    // that alone. The longest line decides, since each line is sent as a message of its own.
    auto longest = [&](int w) {
        choices.width = w;
        std::size_t most = 0;
        for (const std::string& line : importPicture(picture, choices).lines)
            most = std::max(most, line.size());
        return static_cast<int>(most);
    };
    QVERIFY2(longest(width) <= limit, qPrintable(QString::number(longest(width))));
    // Together with the check above, this pins the width exactly: it fits, and one cell more does
    // not.
    QVERIFY2(longest(width + 1) > limit, qPrintable(QString::number(longest(width + 1))));
}

void TestPictureImport::coloursMatchPerceptually_data() {
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<int>("expected");
    // Each lies nearer another colour in RGB distance than the one it looks nearest to.
    QTest::newRow("olive: maroon in RGB, green to the eye") << QRgb(0xFF606000) << 3;
    QTest::newRow("slate blue: grey in RGB, blue to the eye") << QRgb(0xFF5050A0) << 12;
    QTest::newRow("sea green: teal in RGB, green to the eye") << QRgb(0xFF008050) << 3;
}

void TestPictureImport::coloursMatchPerceptually() {
    QFETCH(QRgb, colour);
    QFETCH(int, expected);
    // Dithering is off so that the nearest match alone decides the cell. The picture is flat, so
    // looking at the first cell is enough.
    const ImportedArt art = importPicture(
        flat(8, 8, colour), choicesFor(CellKind::Whole, PaletteChoice::Classic16, Dither::None, 2));
    const irc::Row row = irc::readLine(art.lines.front(), irc::Decoding::Cp1252);
    QCOMPARE(soleColour(row.front()), irc::Colour::index(expected));
}

void TestPictureImport::ciede2000KnownPairs_data() {
    QTest::addColumn<double>("L1");
    QTest::addColumn<double>("a1");
    QTest::addColumn<double>("b1");
    QTest::addColumn<double>("L2");
    QTest::addColumn<double>("a2");
    QTest::addColumn<double>("b2");
    QTest::addColumn<double>("expected");
    // From Sharma, Wu and Dalal's table of test data for CIEDE2000.
    QTest::newRow("1") << 50.0 << 2.6772 << -79.7751 << 50.0 << 0.0 << -82.7485 << 2.0425;
    // A grey against a faintly coloured one: with a and b both zero the grey has no hue angle, a
    // case the formula has to treat separately.
    QTest::newRow("7") << 50.0 << 0.0 << 0.0 << 50.0 << -1.0 << 2.0 << 2.3669;
    QTest::newRow("17") << 50.0 << 2.5 << 0.0 << 73.0 << 25.0 << -18.0 << 27.1492;
    QTest::newRow("25") << 60.2574 << -34.0099 << 36.2677 << 60.4626 << -34.1751 << 39.4387
                        << 1.2644;
    QTest::newRow("34") << 22.7233 << 20.0904 << -46.6940 << 23.0331 << 14.9730 << -42.5619
                        << 2.0373;
}

void TestPictureImport::ciede2000KnownPairs() {
    QFETCH(double, L1);
    QFETCH(double, a1);
    QFETCH(double, b1);
    QFETCH(double, L2);
    QFETCH(double, a2);
    QFETCH(double, b2);
    QFETCH(double, expected);
    const Lab x{float(L1), float(a1), float(b1)};
    const Lab y{float(L2), float(a2), float(b2)};
    // The table gives four decimals; single precision keeps three of them.
    QVERIFY2(std::abs(ciede2000(x, y) - expected) < 1e-3,
             qPrintable(QString::number(ciede2000(x, y))));
    // The difference must not depend on which colour comes first, so the same value is expected
    // with the two swapped.
    QVERIFY2(std::abs(ciede2000(y, x) - expected) < 1e-3,
             qPrintable(QString::number(ciede2000(y, x))));
}

void TestPictureImport::aspectFollowsTheCell_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("rows");
    // 80 cells of 8 pixels are 640 wide, so a square picture needs 640 in height, which is 40 rows
    // of 16. The 400 x 100 picture below needs only 640 / 4 = 160, or 10 rows.
    QTest::newRow("square picture, 8x16 cells") << QSize(100, 100) << QSize(8, 16) << 80 << 40;
    QTest::newRow("wide picture") << QSize(400, 100) << QSize(8, 16) << 80 << 10;
    QTest::newRow("square cells") << QSize(100, 50) << QSize(10, 10) << 30 << 15;
    // 10 cells of 8 pixels are 80 wide, and a thousandth of that is far less than one row. The
    // count is raised to 1, as art without rows would be nothing to insert or play.
    QTest::newRow("never none") << QSize(1000, 1) << QSize(8, 16) << 10 << 1;
}

void TestPictureImport::aspectFollowsTheCell() {
    QFETCH(QSize, picture);
    QFETCH(QSize, cell);
    QFETCH(int, width);
    QFETCH(int, rows);
    QCOMPARE(cellRowsFor(picture.width(), picture.height(), width, cell.width(), cell.height()),
             rows);
}

void TestPictureImport::threadsGiveTheSameArt_data() {
    QTest::addColumn<CellKind>("kind");
    QTest::addColumn<PaletteChoice>("palette");
    QTest::addColumn<Dither>("dither");
    const std::pair<CellKind, const char*> kinds[] = {{CellKind::Whole, "whole"},
                                                      {CellKind::HalfBlocks, "half blocks"},
                                                      {CellKind::Quadrants, "quadrants"}};
    const std::pair<Dither, const char*> dithers[] = {{Dither::ErrorDiffusion, "diffusion"},
                                                      {Dither::Ordered, "ordered"},
                                                      {Dither::None, "none"}};
    // Three cell kinds, three dithers and two palettes make 18 rows, each importing the picture
    // three times.
    for (const auto& [kind, kindName] : kinds)
        for (const auto& [dither, ditherName] : dithers)
            for (const auto& [palette, paletteName] :
                 {std::pair{PaletteChoice::Classic16, "16"}, std::pair{PaletteChoice::All99, "99"}})
                QTest::newRow(QByteArray(kindName) + ", " + paletteName + ", " + ditherName)
                    << kind << palette << dither;
}

// Averaging and error diffusion share their rows out over threads; the art must be the one a
// single thread makes, to the byte. The picture is noise over a gradient with a transparent
// corner, large enough for every thread to have rows, with cell rows that straddle pixel rows.
void TestPictureImport::threadsGiveTheSameArt() {
    QFETCH(CellKind, kind);
    QFETCH(PaletteChoice, palette);
    QFETCH(Dither, dither);
    QImage picture(997, 743, QImage::Format_ARGB32);
    std::mt19937 random(25);
    // The distribution's exact values may differ between standard libraries. That does no harm, as
    // the results are compared only with each other and all come from the same picture.
    std::uniform_int_distribution<int> noise(-60, 60);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // Clamped because the noise can take a channate of the gradient below 0 or above 255,
            // and qRgba would keep just the low eight bits.
            auto channel = [&](int base) { return std::clamp(base + noise(random), 0, 255); };
            const int alpha = x < 150 && y < 120 ? 0 : 255;
            picture.setPixel(x, y,
                             qRgba(channel(x * 255 / picture.width()),
                                   channel(y * 255 / picture.height()), channel(128), alpha));
        }
    // 997 pixels over 93 cells is about 10.7 each, so cell borders run through pixels and the
    // averages depend on fractions of them.
    ImportChoices choices = choicesFor(kind, palette, dither, 93);
    // With the aspect kept, 93 cells of 7 pixels are 651 wide and call for about 485 in height,
    // some 32 rows of 15.
    choices.cellSize = QSize(7, 15);
    // The first run leaves the number of threads to the program's default.
    const std::vector<std::string> shared = importPicture(picture, choices).lines;
    // The single thread is the reference for the other two. The runs differ only as long as the
    // import reads this variable afresh each time.
    qputenv("VEXTIL_THREADS", "1");
    const std::vector<std::string> alone = importPicture(picture, choices).lines;
    // On a machine where the default is a single thread, this run still has the rows shared out.
    qputenv("VEXTIL_THREADS", "3");
    const std::vector<std::string> three = importPicture(picture, choices).lines;
    // Restored before the first check: a failing one returns at once and would leave the setting
    // to whatever runs next.
    qunsetenv("VEXTIL_THREADS");
    // Turned into string lists because QCOMPARE can then name the first line that differs.
    auto text = [](const std::vector<std::string>& lines) {
        QStringList out;
        for (const std::string& line : lines)
            out << QString::fromStdString(line);
        return out;
    };
    // Makes sure there are enough rows to share out; with a handful, the comparison would prove
    // little.
    QVERIFY(alone.size() > 16);
    QCOMPARE(text(shared), text(alone));
    QCOMPARE(text(three), text(alone));
}

// Images and text are all this needs, so it runs without widgets or a display.
QTEST_GUILESS_MAIN(TestPictureImport)
#include "tst_picture_import.moc"
