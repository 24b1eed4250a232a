/*
 * Checks that picture files are read, or refused with the right message, by readPicture. For each
 * format Qt reports, a two-colour picture is written to a temporary directory, read back and
 * turned into art whose cells must still show the two colours; a format nothing here can write is
 * skipped. The refusals feed in empty, foreign, oversized and damaged files, and expect an error
 * together with a null image.
 */
#include "irc/read_line.h"
#include "picture/picture_file.h"
#include "picture/picture_import.h"

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace vextil;
using namespace vextil::picture;

namespace {

// Black on the left, white on the right: every format keeps these, even one bit a pixel.
QImage blackAndWhite() {
    // The edge at x = 8 falls between cells when the picture becomes four cells wide: 16 / 4 = 4
    // pixels each, so two cells are wholly black and two wholly white.
    QImage image(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, x < 8 ? 0xFF000000u : 0xFFFFFFFFu);
    return image;
}

// An uncompressed true-colour TGA with the TrueVision 2.0 footer, the only kind Qt reads and
// one ImageMagick does not write.
QByteArray tgaBytes(const QImage& image) {
    // The header is 18 bytes long, and those not set below stay zero.
    QByteArray b(18, '\0');
    b[2] = 2; // true colour, uncompressed
    // Sizes are stored low byte first; a width of 16 gives the bytes 16 and 0.
    b[12] = static_cast<char>(image.width() & 0xFF);
    b[13] = static_cast<char>(image.width() >> 8);
    b[14] = static_cast<char>(image.height() & 0xFF);
    b[15] = static_cast<char>(image.height() >> 8);
    b[16] = 32;   // bits a pixel
    b[17] = 0x28; // eight alpha bits, rows from the top
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Pixels go out in the order blue, green, red, alpha; writing red first would swap the
            // colours of anything but greys.
            const QRgb p = image.pixel(x, y);
            b.append(static_cast<char>(qBlue(p)));
            b.append(static_cast<char>(qGreen(p)));
            b.append(static_cast<char>(qRed(p)));
            b.append(static_cast<char>(qAlpha(p)));
        }
    // The footer takes 26 bytes at the very end: eight for two offsets, zero as there is nothing
    // for them to point to, then the signature with its closing zero, which is appended separately
    // because append() stops at a string's terminator.
    b.append(QByteArray(8, '\0'));
    b.append("TRUEVISION-XFILE.");
    b.append('\0');
    return b;
}

// Written by Qt where it writes the format, else by ImageMagick (the formats Qt only reads).
bool writePicture(const QImage& image, const QString& path, const QByteArray& format,
                  const QString& dir) {
    // Comes before the Qt and ImageMagick routes, neither of which produces a TGA that Qt would
    // read back.
    if (format == "tga") {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(tgaBytes(image)) > 0;
    }
    if (QImageWriter::supportedImageFormats().contains(format)) {
        // When Qt lists the format but the write fails, control falls through to ImageMagick
        // instead of giving up.
        QImageWriter writer(path, format);
        if (writer.write(image))
            return true;
    }
    // A machine without ImageMagick gives false here, which the test turns into a skip and not a
    // failure.
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty())
        return false;
    // ImageMagick needs a file to start from, and PNG loses nothing on the way.
    const QString png = dir + QStringLiteral("/source.png");
    if (!image.save(png, "PNG"))
        return false;
    // The format is put in front of the output path with a colon, which makes ImageMagick write
    // that format whatever the file's extension suggests.
    QProcess p;
    // Qt reads only uncompressed true-colour TGA.
    p.start(convert,
            {png, QStringLiteral("-type"), QStringLiteral("TrueColor"), QStringLiteral("-compress"),
             QStringLiteral("none"), QString::fromLatin1(format) + QLatin1Char(':') + path});
    // All three must hold: the wait fails if the program never started or takes over 30 seconds, a
    // crash shows in the exit status, and a conversion it could not do shows in the exit code.
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Returns void because QVERIFY and QCOMPARE leave by a plain return. A failure in here is
// recorded, but the calling test still goes on to its next line.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class TestPictureFile : public QObject {
    Q_OBJECT
private slots:
    void everyFormatQtReads_data();
    void everyFormatQtReads();
    void refused_data();
    void refused();
};

// The rows come from the image plugins installed, so their number differs from one machine to the
// next.
void TestPictureFile::everyFormatQtReads_data() {
    QTest::addColumn<QByteArray>("format");
    for (const QByteArray& f : QImageReader::supportedImageFormats())
        QTest::newRow(f.constData()) << f;
}

void TestPictureFile::everyFormatQtReads() {
    QFETCH(QByteArray, format);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("picture.") + QString::fromLatin1(format));
    // Skips this row alone; the other formats still run.
    if (!writePicture(blackAndWhite(), path, format, dir.path()))
        QSKIP("No writer here for this format");
    const PictureRead read = readPicture(path);
    QVERIFY2(read.ok(), qPrintable(read.error));
    ImportChoices choices;
    // Whole cells without dithering make each cell the palette colour nearest to its own pixels.
    // Dithering could carry an error from one cell to the next and blur what is being tested. It
    // also leaves some room for lossy formats, whose slightly changed black and white still match
    // the same entries.
    choices.convert.cells = CellKind::Whole;
    choices.convert.dither = Dither::None;
    choices.width = 4;
    const ImportedArt art = importPicture(read.image, choices);
    QVERIFY(!art.lines.empty());
    for (const std::string& line : art.lines) {
        const irc::Row row = irc::readLine(line, irc::Decoding::Cp1252);
        QCOMPARE(row.size(), std::size_t{4});
        // Whole cells are spaces; the writer may show a background through reverse.
        auto shown = [](const irc::Cell& c) { return c.reverse ? c.fg : c.bg; };
        // Index 1 is black and index 0 is white, so a picture read back mirrored or with its
        // colours inverted fails here.
        QCOMPARE(shown(row[0]), irc::Colour::index(1));
        QCOMPARE(shown(row[1]), irc::Colour::index(1));
        QCOMPARE(shown(row[2]), irc::Colour::index(0));
        QCOMPARE(shown(row[3]), irc::Colour::index(0));
    }
}

void TestPictureFile::refused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QByteArray() << "empty.png"
                           << "empty.png is empty.";
    QTest::newRow("not a picture")
        << QByteArray("Just some words, not a picture at all.\r\n") << "words.png"
        << "words.png is not a picture that can be imported.";
    // There is nothing after the header, so the size must be refused from the header alone: 30000
    // x 30000 is 900 million pixels against the 64 million allowed.
    QTest::newRow("huge, from a PGM header")
        << QByteArray("P5\n30000 30000\n255\n") << "huge.pgm"
        << "huge.pgm is 30000 × 30000 pixels, too large to import (at most 64 megapixels).";
    // A PNG's header and the start of its pixels, the checksums right.
    QTest::newRow("huge, from a PNG header")
        << QByteArray("\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00"
                      "\x00\x75\x30\x00\x00\x75\x30\x08\x06\x00\x00\x00\x66\x27\xF8\xBA"
                      "\x00\x00\x00\x00\x49\x44\x41\x54\x35\xAF\x06\x1E",
                      45)
        << "huge.png"
        << "huge.png is 30000 × 30000 pixels, too large to import (at most 64 megapixels).";
    // The signature is right and the rest is filler. The file is therefore taken for a PNG and
    // must be reported as unreadable, not as something other than a picture.
    QByteArray broken("\x89PNG\r\n\x1a\n", 8);
    broken += QByteArray(200, '\x5a');
    QTest::newRow("broken PNG") << broken << "broken.png"
                                << "broken.png could not be read as a picture: ";
    // Half of a valid file: its beginning is in order and the data then breaks off. This guards
    // against handing on a picture that was decoded only in part.
    QByteArray truncated = [] {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        blackAndWhite().save(&buffer, "PNG");
        return png.left(png.size() / 2);
    }();
    QTest::newRow("truncated PNG") << truncated << "cut.png"
                                   << "cut.png could not be read as a picture: ";
    // The length counts four leading bytes and sixteen of filler.
    QTest::newRow("broken JPEG") << QByteArray("\xFF\xD8\xFF\xE0junkjunkjunkjunk", 20)
                                 << "broken.jpg"
                                 << "broken.jpg could not be read as a picture: ";
}

void TestPictureFile::refused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    // On disk before readPicture is called, since that takes a path and not bytes.
    writeBytes(path, bytes);
    const PictureRead read = readPicture(path);
    QVERIFY(!read.ok());
    // The error text alone is not enough: a caller must not find a usable image beside it.
    QVERIFY(read.image.isNull());
    // An expected message ending in a colon and a space is a beginning only. What follows gives
    // the reason for the failure, which the table leaves open; the other messages must match in
    // full.
    if (message.endsWith(QStringLiteral(": ")))
        QVERIFY2(read.error.startsWith(message), qPrintable(read.error));
    else
        QCOMPARE(read.error, message);
}

// No widgets are used, so the tests run without a display.
QTEST_GUILESS_MAIN(TestPictureFile)
#include "tst_picture_file.moc"
