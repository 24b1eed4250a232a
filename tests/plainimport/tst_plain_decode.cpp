// The pictures and the font's cell read without Qt, against what Qt's readers and its font
// engine give for the same files and fonts: a difference in a single pixel or pixel of the
// cell changes the art.
#include "cells/cell_renderer.h"
#include "made_pictures.h"
#include "picture/picture_file.h"
#include "plainimport/decoded_picture.h"
#include "plainimport/font_cell.h"
#include "ui/art_font.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

using namespace vextil;
using namespace vextil::testing;
using plainimport::Decoded;

// Lets PngKind be a test data column and be fetched again; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(vextil::testing::PngKind)

namespace {

// Both results start as Unsure, so a step that was never reached cannot pass for a successful one.
struct Read {
    Decoded header = Decoded::Unsure;
    Decoded rows = Decoded::Unsure;
    plainimport::DecodedPicture picture;
};

// QVERIFY2 returns from this function only. The caller goes on with `r` as it was, and its own
// check of the header then fails too.
void readPlain(const QString& path, Read& r) {
    const auto decoder = plainimport::decoderFor(QFile::encodeName(path).toStdString());
    QVERIFY2(decoder, "no decoder for the file");
    r.header = decoder->start(r.picture);
    // finish() follows only a header that was read whole; otherwise `rows` stays Unsure.
    if (r.header == Decoded::Whole)
        r.rows = decoder->finish(r.picture);
}

// Every pixel and the transparency Qt reports, as readPicture gives them to the conversion.
void compareWithQt(const QString& path, const plainimport::DecodedPicture& mine) {
    const picture::PictureRead qt = picture::readPicture(path);
    QVERIFY2(qt.ok(), qPrintable(qt.error));
    // The sizes are compared first, since the loops below use mine's width and height to index
    // Qt's rows as well.
    QCOMPARE(mine.width, qt.image.width());
    QCOMPARE(mine.height, qt.image.height());
    // Opacity is judged by Qt's image format, not by its pixels: an alpha format whose pixels all
    // happen to be solid still counts as not opaque.
    QCOMPARE(mine.opaque, qt.image.format() == QImage::Format_RGB32);
    for (int y = 0; y < mine.height; ++y) {
        // Both formats hold a pixel as one 32-bit word with alpha in the top byte, and RGB32 keeps
        // 0xFF there. An opaque picture must therefore carry 0xFF too, or each pixel would differ.
        const auto* theirs = reinterpret_cast<const quint32*>(qt.image.constScanLine(y));
        for (int x = 0; x < mine.width; ++x)
            if (mine.row(y)[x] != theirs[x])
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3, Qt %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(mine.row(y)[x], 8, 16, QLatin1Char('0'))
                                     .arg(theirs[x], 8, 16, QLatin1Char('0'))));
    }
}

// The file decoded whole without Qt, pixel for pixel as Qt decodes it.
void decodesAsQt(const QString& path) {
    Read r;
    readPlain(path, r);
    // Checked before the pixels, so that a file left to Qt fails here and is not compared half
    // read.
    QCOMPARE(r.header, Decoded::Whole);
    QCOMPARE(r.rows, Decoded::Whole);
    compareWithQt(path, r.picture);
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A short write counts as failure; the file is closed when `f` goes out of scope.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestPlainDecode : public QObject {
    Q_OBJECT
private slots:
    void pngSameAsQt_data();
    void pngSameAsQt();
    void jpegSameAsQt_data();
    void jpegSameAsQt();
    void handedOver_data();
    void handedOver();
    void tooLargeFromTheHeader();
    void cellSameAsQt_data();
    void cellSameAsQt();
    void artFontCell();

private:
    // Shared by all tests and removed with the test object. A name used twice would overwrite the
    // earlier file, so row tags and fixed names have to stay distinct.
    QTemporaryDir dir_;
};

void TestPlainDecode::pngSameAsQt_data() {
    QTest::addColumn<PngKind>("kind");
    for (const NamedPngKind& k : everyPngKind())
        QTest::newRow(k.name.c_str()) << k.kind;
}

void TestPlainDecode::pngSameAsQt() {
    QFETCH(PngKind, kind);
    // The row's tag becomes the file name, such as "grey 1 tRNS interlaced.png", so tags must be
    // valid in a path.
    const QString path = dir_.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".png");
    QVERIFY(writePng(path, kind));
    decodesAsQt(path);
}

void TestPlainDecode::jpegSameAsQt_data() {
    // The enum travels as an int, which needs no metatype declaration, and is cast back in the
    // test.
    QTest::addColumn<int>("kind");
    QTest::newRow("colour") << int(JpegKind::Colour);
    QTest::newRow("grey") << int(JpegKind::Grey);
    QTest::newRow("CMYK") << int(JpegKind::Cmyk);
}

void TestPlainDecode::jpegSameAsQt() {
    QFETCH(int, kind);
    const QString path = dir_.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".jpg");
    QVERIFY(writeJpeg(path, JpegKind(kind)));
    decodesAsQt(path);
}

// Files the plain reading leaves to Qt (which reads them its own way or refuses them in its
// own words): no decoder, or Unsure from the header or the rows.
void TestPlainDecode::handedOver_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("decoder");
    const QString png = dir_.filePath(QStringLiteral("whole.png"));
    const QString jpeg = dir_.filePath(QStringLiteral("whole.jpg"));
    // Noise of 300 x 200 x 3 bytes hardly compresses, so the middle of the file, where it is cut
    // or damaged below, falls well inside the picture data.
    QVERIFY(writePng(png, {PNG_COLOR_TYPE_RGB, 8}, 300, 200));
    QVERIFY(writeJpeg(jpeg, JpegKind::Colour, 300, 200));
    const QByteArray pngBytes = bytesOf(png);
    const QByteArray jpegBytes = bytesOf(jpeg);
    QTest::newRow("empty") << "empty.png" << QByteArray() << false;
    QTest::newRow("not a picture") << "text.png" << QByteArray("hello\n") << false;
    // Suffix and content have to agree before a decoder is given; either one alone is not enough.
    QTest::newRow("PNG named .jpg") << "png.jpg" << pngBytes << false;
    QTest::newRow("JPEG named .png") << "jpeg.png" << jpegBytes << false;
    QTest::newRow("PNG named .gif") << "png.gif" << pngBytes << false;
    QTest::newRow("no suffix") << "png" << pngBytes << false;
    QTest::newRow("PNG cut short") << "short.png" << pngBytes.left(pngBytes.size() / 2) << true;
    // The signature takes 8 bytes and the IHDR chunk 25, so 40 bytes end 7 bytes into the next
    // chunk, before its length and type are complete.
    QTest::newRow("PNG header only") << "head.png" << pngBytes.left(40) << true;
    QByteArray damaged = pngBytes;
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x55);
    QTest::newRow("PNG damaged") << "damaged.png" << damaged << true;
    QTest::newRow("JPEG cut short") << "short.jpg" << jpegBytes.left(jpegBytes.size() / 2) << true;
    // Three bytes must be enough to choose the JPEG decoder, which then finds no header to read.
    QTest::newRow("JPEG start only") << "start.jpg" << jpegBytes.left(3) << true;
    QByteArray exif = jpegBytes.left(2);
    // The length is given because the data contains zero bytes, at which a plain string would end.
    const QByteArray app1("Exif\0\0MM\0*\0\0\0\x08\0\0", 16);
    exif += "\xFF\xE1";
    exif += static_cast<char>(0);
    // The segment's length counts its own two bytes: 16 + 2 = 18, which fits the low byte, so the
    // high byte above is 0.
    exif += static_cast<char>(app1.size() + 2);
    exif += app1 + jpegBytes.mid(2);
    QTest::newRow("JPEG with Exif") << "exif.jpg" << exif << true;
}

void TestPlainDecode::handedOver() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, decoder);
    const QString path = dir_.filePath(name);
    QVERIFY(writeBytes(path, bytes));
    const auto found = plainimport::decoderFor(QFile::encodeName(path).toStdString());
    QCOMPARE(bool(found), decoder);
    // Without a decoder the file is already left to Qt, and nothing more is to be checked.
    if (!found)
        return;
    plainimport::DecodedPicture picture;
    const Decoded header = found->start(picture);
    // TooLarge would be a refusal of its own, not a hand-over to Qt.
    QVERIFY(header != Decoded::TooLarge);
    // Damage further in may leave the header readable, so it has to show up in the rows at the
    // latest.
    if (header == Decoded::Whole)
        QCOMPARE(found->finish(picture), Decoded::Unsure);
}

// Refused from the header, told with its size as Qt's reading tells it, at once.
void TestPlainDecode::tooLargeFromTheHeader() {
    const QString path = dir_.filePath(QStringLiteral("huge.png"));
    QVERIFY(writeBytes(path, pngHeaderOnly(30000, 30000)));
    QElapsedTimer t;
    t.start();
    const auto decoder = plainimport::decoderFor(QFile::encodeName(path).toStdString());
    QVERIFY(decoder);
    plainimport::DecodedPicture picture;
    QCOMPARE(decoder->start(picture), Decoded::TooLarge);
    // The size is filled in even on refusal, because the message needs it.
    QCOMPARE(picture.width, 30000);
    QCOMPARE(picture.height, 30000);
    // No pixel memory may be taken: at four bytes each, 900 million pixels would need 3.6 GB.
    QVERIFY(!picture.pixels);
    const picture::PictureRead qt = picture::readPicture(path);
    QCOMPARE(qt.error, QString::fromStdString(picture::tooLargeText("huge.png", 30000, 30000)));
    // The literal pins the wording itself, as the comparison above would still hold if the shared
    // text changed.
    QCOMPARE(qt.error, QStringLiteral("huge.png is 30000 × 30000 pixels, too large to import "
                                      "(at most 64 megapixels)."));
}

void TestPlainDecode::cellSameAsQt_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    // The rows depend on the fonts installed on the machine, with eleven sizes for each family.
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families)
        for (double points : {6.0, 7.5, 8.0, 9.0, 10.0, 11.0, 12.0, 13.5, 16.0, 20.0, 28.0})
            QTest::addRow("%s %.1f", qPrintable(family), points) << family << points;
}

// Wherever the plain measure answers, it is Qt's, for every installed family; fonts it cannot
// be sure of it leaves to Qt.
void TestPlainDecode::cellSameAsQt() {
    QFETCH(QString, family);
    QFETCH(double, points);
    const std::optional<plainimport::CellPixels> mine =
        plainimport::cellOf(family.toStdString(), points);
    // Such a row passes without comparing anything; artFontCell is what demands an answer for the
    // art font.
    if (!mine)
        return;
    // Starting from the art font keeps its other settings, so that only the family is exchanged.
    QFont font = ui::artFont(points);
    font.setFamily(family);
    const QSize qt = cells::CellRenderer::cellSizeOf(font);
    QCOMPARE(QSize(mine->width, mine->height), qt);
}

void TestPlainDecode::artFontCell() {
    const QFont art = ui::artFont();
    // The plain reader holds family and size as constants of its own, which must follow
    // ui::artFont() or it would measure another font.
    QCOMPARE(art.family(), QString::fromLatin1(plainimport::kArtFamily));
    QCOMPARE(art.pointSizeF(), plainimport::kArtPointSize);
    const std::optional<plainimport::CellPixels> mine =
        plainimport::cellOf(plainimport::kArtFamily, plainimport::kArtPointSize);
    QVERIFY(mine);
    QCOMPARE(QSize(mine->width, mine->height), cells::CellRenderer::cellSizeOf(art));
    // An unknown family must give no answer, whereas Qt would quietly substitute another font.
    QVERIFY(!plainimport::cellOf("No Such Family Anywhere", 9));
}

int main(int argc, char** argv) {
    // Has to be set before the application object is built, which is when Qt picks its platform
    // plugin; no display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TestPlainDecode test;
    // The result is the number of failed tests, so the exit code is 0 only when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_plain_decode.moc"
