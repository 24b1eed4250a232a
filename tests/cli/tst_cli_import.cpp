/*
 * Runs the program's import command and checks what it writes, what it reports and how it exits.
 * One test saves a generated picture, imports it, then makes the same art through the picture
 * library in this process and expects the output file to match byte for byte. The other gives the
 * command unusable files or option values and expects an exit code, a message and no output file.
 */
#include "art/cell_renderer.h"
#include "cli_process.h"
#include "irc/message_limit.h"
#include "irc/read_line.h"
#include "picture/art_text.h"
#include "picture/picture_import.h"
#include "ui/art_font.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace vextil;
using namespace vextil::testing;

namespace {

// A file that can't be opened reads as empty. converts() still notices a missing output, since the
// text it expects holds at least a line end.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QImage noise() {
    QImage image(160, 120, QImage::Format_RGB32);
    quint32 seed = 5;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The fixed seed and wrapping 32-bit arithmetic give the same picture on every run.
            // The first step turns 5 into 1022226848; dropping its low 8 bits leaves 0x3CEDF1, so
            // the first pixel is 0xFF3CEDF1.
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, 0xFF000000u | (seed >> 8));
        }
    return image;
}

} // namespace

class TestCliImport : public QObject {
    Q_OBJECT
private slots:
    void converts_data();
    void converts();
    void refused_data();
    void refused();
};

void TestCliImport::converts_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("cells");
    QTest::newRow("whole cells, 99")
        << QStringList{"--cells", "whole", "--colours", "99"} << "whole";
    QTest::newRow("half blocks, default") << QStringList{} << "half";
    QTest::newRow("quadrants, ordered")
        << QStringList{"--cells", "quadrants", "--dither", "ordered"} << "quadrants";
}

void TestCliImport::converts() {
    QFETCH(QStringList, options);
    QFETCH(QString, cells);
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("noise.png"));
    QVERIFY(noise().save(picture));
    const QString out = dir.filePath(QStringLiteral("art.txt"));
    const CliRun run = runCli(
        QStringList{"import", picture, "--nick", "painter", "--channel", "#gallery", "-o", out} +
            options,
        dir.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    // The same art as the dialog makes with the same choices, at the widest width that fits.
    picture::ImportChoices choices;
    choices.convert.cells = cells == "whole"  ? picture::CellKind::Whole
                            : cells == "half" ? picture::CellKind::HalfBlocks
                                              : picture::CellKind::Quadrants;
    // An option the row leaves out keeps the default of ImportChoices, so the command's own
    // defaults are compared with those.
    if (options.contains("99"))
        choices.convert.palette = picture::PaletteChoice::All99;
    if (options.contains("ordered"))
        choices.convert.dither = picture::Dither::Ordered;
    choices.cellSize = art::CellRenderer(ui::artFont()).cellSize();
    const QImage image(picture);
    const QImage argb = image.convertToFormat(QImage::Format_RGB32);
    // The nick and channel must be the ones given to the command, because the limit found from
    // them decides the width.
    const int limit = irc::playbackLimit("painter", "#gallery");
    choices.width = picture::widestWidthWithin(argb, choices, limit);
    const std::vector<std::string> lines = picture::importPicture(argb, choices).lines;
    QCOMPARE(fileBytes(out), QByteArray::fromStdString(picture::joinLines(lines, "\r\n") + "\r\n"));
    // size() counts bytes, not characters.
    for (const std::string& line : lines)
        QVERIFY(static_cast<int>(line.size()) <= limit);
}

void TestCliImport::refused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Only a header without pixel data, so the declared size has to be enough for the refusal.
    // Exit code 3 goes with unusable files, 2 with bad options.
    QTest::newRow("30000 x 30000") << QByteArray("P5\n30000 30000\n255\n") << QStringList{} << 3
                                   << "30000 × 30000 pixels, too large to import";
    QTest::newRow("empty") << QByteArray() << QStringList{} << 3 << "is empty.";
    QTest::newRow("not a picture")
        << QByteArray("text") << QStringList{} << 3 << "is not a picture that can be imported.";
    QTest::newRow("unknown cells")
        << QByteArray("P5\n1 1\n255\n\x01", 12) << QStringList{"--cells", "hexagons"} << 2
        << "--cells takes whole, half, quadrants, not 'hexagons'";
    QTest::newRow("width out of range")
        << QByteArray("P5\n1 1\n255\n\x01", 12) << QStringList{"--width", "0"} << 2
        << "--width takes a number from 1 to 400";
}

void TestCliImport::refused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("picture.pgm"));
    QFile f(picture);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const QString out = dir.filePath(QStringLiteral("art.txt"));
    const CliRun run = runCli(QStringList{"import", picture, "-o", out} + options, dir.path());
    QCOMPARE(run.exitCode, exitCode);
    // Decoded as UTF-8 because one expected message holds a × sign.
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    QVERIFY(!QFile::exists(out));
}

QTEST_MAIN(TestCliImport)
#include "tst_cli_import.moc"
