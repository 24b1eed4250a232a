/*
 * Lends a QImage's scan lines to the conversions that work on plain rows of pixels. Pixels are
 * reached through rowsOf, which reads each as 32 bits, so a picture has to be ARGB32 or RGB32.
 */
#include "picture/picture_import.h"

#include "picture/art_text.h"

#include <cstring>

namespace vextil::picture {

namespace {

PixelRows rowsOf(const QImage& picture) {
    PixelRows rows;
    rows.width = picture.width();
    rows.height = picture.height();
    // Holds the picture by reference and hands out pointers into it, so the rows must not outlive
    // the picture.
    rows.row = [&picture](int y) {
        return reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
    };
    return rows;
}

} // namespace

QImage workingCopy(const QImage& picture, int maxSide) {
    const QSize size = workingSize(picture.width(), picture.height(), maxSide);
    if (size == picture.size())
        return picture;
    const std::vector<std::uint32_t> pixels =
        averagedDown(rowsOf(picture), size.width(), size.height());
    // The format is kept because importPicture tells an opaque picture by its being RGB32.
    QImage out(size, picture.format());
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(out.scanLine(y), pixels.data() + static_cast<std::size_t>(y) * size.width(),
                    static_cast<std::size_t>(size.width()) * 4);
    return out;
}

int cellRowsOf(const QImage& picture, const ImportChoices& choices) {
    return cellRowsOf(picture.width(), picture.height(), choices);
}

ImportedArt importPicture(const QImage& picture, const ImportChoices& choices) {
    return importRows(rowsOf(picture), picture.format() == QImage::Format_RGB32, choices);
}

int widestWidthWithin(const QImage& picture, ImportChoices choices, int limit, int maxWidth) {
    // Each width tried costs a whole conversion; `choices` is this function's own copy, so the
    // caller's width stays as it was.
    return widestFitting(maxWidth, limit, [&](int width) {
        choices.width = width;
        return importPicture(picture, choices).lines;
    });
}

} // namespace vextil::picture
