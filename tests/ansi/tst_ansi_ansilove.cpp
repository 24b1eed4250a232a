/*
 * Holds the ANSI import to the pictures that the ansilove program draws of the same bytes.
 * initTestCase draws one sheet of CP437 characters and keeps each one's pixels as a mask in
 * glyphs_; it runs before the other slots, and its skip when ansilove is missing skips them too.
 * sameCells then draws a fixture, imports it, reads the imported text back into cells and hands
 * each place of the picture to mismatch, which needs those masks.
 */
#include "ansi/cp437.h"
#include "ansi/scene_art.h"
#include "ansi/scene_colours.h"
#include "ansi/scene_import.h"
#include "cells/shown_line.h"
#include "scene_text.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"
#include "text/document_format.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <array>
#include <bitset>

using namespace vextil;
using namespace vextil::ansi;
using vextil::testing::fixtureBytes;
using vextil::testing::fixturePath;

Q_DECLARE_METATYPE(vextil::ansi::IrcColours)

namespace {

// ansilove's default font: 8 by 16 pixels a cell.
constexpr int kCellWidth = 8, kCellHeight = 16;
using Mask = std::bitset<kCellWidth * kCellHeight>;

// These bytes would move the cursor, end the art or open a sequence instead of drawing. The glyph
// sheet puts a space in their place so that later glyphs keep their columns, which leaves their
// masks blank.
bool isControlByte(int b) {
    return b == '\t' || b == '\n' || b == '\r' || b == 0x1A || b == 0x1B;
}

std::uint32_t pixel(const QImage& image, int x, int y) {
    // An RGB32 image gives 0xFF in the alpha byte; without it black is 0 and colours compare as
    // plain 0xRRGGBB.
    return image.pixel(x, y) & 0xFFFFFFu;
}

// The pixels of the cell at (row, column) in `colour`.
Mask maskOf(const QImage& image, int row, int column, std::uint32_t colour) {
    Mask m;
    // Bits run row by row: the pixel at x 3, y 2 is bit 2 * 8 + 3 = 19. mismatch turns a bit back
    // into x and y with % and /, so both must keep this order.
    for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x)
            m[std::size_t(y * kCellWidth + x)] =
                pixel(image, column * kCellWidth + x, row * kCellHeight + y) == colour;
    return m;
}

// Draws a file with ansilove at the width (and iCE flag) its record gives.
QImage render(const QString& dir, const QString& name, const std::string& bytes) {
    const QString in = dir + QLatin1Char('/') + name + QStringLiteral(".ans");
    const QString out = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!vextil::testing::putFile(in, QByteArray::fromStdString(bytes)))
        return {};
    const SauceSplit split = splitSauce(bytes);
    QStringList args{QStringLiteral("-q"), QStringLiteral("-o"), out};
    // A file without a record, or with width 0, gets no -c, so ansilove uses its own width; the
    // glyph sheet counts on that being 80 columns.
    if (split.sauce && split.sauce->width > 0)
        args << QStringLiteral("-c") << QString::number(split.sauce->width);
    if (split.sauce && split.sauce->iceColours)
        args << QStringLiteral("-i");
    QProcess p;
    p.start(QStringLiteral("ansilove"), args << in);
    // waitForFinished is also false when the program could not be started or takes over 30
    // seconds. Failures end in a null image, a PNG that cannot be loaded included, which sameCells
    // tests with isNull.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QImage(out).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestAnsiAnsilove : public QObject {
    Q_OBJECT
    vextil::testing::TempFolder temp_;
    std::array<Mask, 256> glyphs_{};

private slots:
    // Every glyph drawn once, white on black, for the pixels that make it.
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("ansilove")).isEmpty())
            QSKIP("ansilove is not installed (tools/setup.sh installs it)");
        std::string sheet = "\x1b[1;37m";
        for (int b = 0; b < 256; ++b) {
            sheet.push_back(isControlByte(b) ? ' ' : char(b));
            // Four rows of 64: byte 0xDB is 219 = 3 * 64 + 27, so it stands in row 3, column 27,
            // where the loop below reads it.
            if (b % 64 == 63)
                sheet += "\r\n";
        }
        const QImage image = render(temp_.dir.path(), QStringLiteral("glyphs"), sheet);
        QCOMPARE(image.size(), QSize(80 * kCellWidth, 4 * kCellHeight));
        for (int b = 0; b < 256; ++b)
            glyphs_[std::size_t(b)] = maskOf(image, b / 64, b % 64, sceneRgb(15));
        QCOMPARE(glyphs_[' '].count(), std::size_t(0));
        QCOMPARE(glyphs_[0xDB].count(), std::size_t(kCellWidth * kCellHeight));
    }

    void sameCells_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<IrcColours>("colours");
        for (const QString& file : vextil::testing::fixtureNames(QStringLiteral("ansilove"))) {
            QTest::newRow(qPrintable(file + QStringLiteral(" 16")))
                << file.chopped(4) << IrcColours::Classic;
            QTest::newRow(qPrintable(file + QStringLiteral(" 99")))
                << file.chopped(4) << IrcColours::All;
        }
    }

    // Each place of ansilove's picture against the art window's cell there: the cell's
    // character has the same pixels, and its colours are the nearest IRC colours to the
    // picture's. Places past a line's last cell are black, as nothing was written there.
    void sameCells() {
        QFETCH(QString, name);
        QFETCH(IrcColours, colours);
        const std::string bytes = fixtureBytes(QStringLiteral("ansilove/") + name + ".ans");
        const QImage image = render(temp_.dir.path(), name, bytes);
        QVERIFY2(!image.isNull(), "ansilove drew nothing");
        const SceneImport imported = importScene(bytes, colours, "\r\n");
        QCOMPARE(imported.error, QString());
        std::vector<irc::Row> rows;
        for (const std::string_view line : text::splitLines(imported.text, text::LineBreak::CrLf))
            rows.push_back(cells::showLine(line, irc::Decoding::Utf8).row);
        // The sizes are compared first because a failed QCOMPARE leaves the function: past here
        // each pixel that mismatch reads lies inside the picture.
        QCOMPARE(image.width(), imported.width * kCellWidth);
        QCOMPARE(image.height(), int(rows.size()) * kCellHeight);
        for (int r = 0; r < int(rows.size()); ++r)
            for (int c = 0; c < imported.width; ++c)
                QCOMPARE(
                    mismatch(image, r, c, c < int(rows[r].size()) ? &rows[r][c] : nullptr, colours),
                    QString());
    }

private:
    // What differs at the place, or nothing.
    QString mismatch(const QImage& image, int row, int column, const irc::Cell* cell,
                     IrcColours colours) const {
        const QString where = QStringLiteral("row %1, column %2: ").arg(row).arg(column);
        if (!cell)
            return maskOf(image, row, column, 0).all() ? QString() : where + "not black";
        irc::Colour fg = cell->fg, bg = cell->bg;
        // Reverse shows the two colours exchanged, and the picture holds only what is shown.
        if (cell->reverse)
            std::swap(fg, bg);
        const std::optional<std::uint8_t> byte = unicodeToCp437(cell->ch);
        if (!byte)
            return where + QStringLiteral("no CP437 glyph");
        const Mask glyph = glyphs_[*byte];
        // The picture's two colours, read where the glyph has and has not a pixel.
        std::optional<std::uint32_t> inked, paper;
        // Each half of the glyph must be one colour throughout: the first pixel sets it, and a
        // later one that differs means another glyph was drawn. A space has no inked pixels and a
        // full block no paper, so that colour stays unset and is not compared.
        for (std::size_t i = 0; i < glyph.size(); ++i) {
            const std::uint32_t p = pixel(image, column * kCellWidth + int(i) % kCellWidth,
                                          row * kCellHeight + int(i) / kCellWidth);
            std::optional<std::uint32_t>& seen = glyph[i] ? inked : paper;
            if (seen && *seen != p)
                return where + QStringLiteral("not the pixels of glyph %1").arg(*byte);
            seen = p;
        }
        if (inked && nearestIrcColour(*inked, colours) != int(fg.value))
            return where + QStringLiteral("foreground %1, drawn #%2")
                               .arg(fg.value)
                               .arg(*inked, 6, 16, QLatin1Char('0'));
        if (paper && nearestIrcColour(*paper, colours) != int(bg.value))
            return where + QStringLiteral("background %1, drawn #%2")
                               .arg(bg.value)
                               .arg(*paper, 6, 16, QLatin1Char('0'));
        return {};
    }
};

QTEST_GUILESS_MAIN(TestAnsiAnsilove)
#include "tst_ansi_ansilove.moc"
