#include "picture/picture_import.h"

#include "picture/art_text.h"
#include "picture/sub_pixels.h"

namespace vextil::picture {

namespace {

PixelRows rowsOf(const QImage& picture) {
    PixelRows rows;
    rows.width = picture.width();
    rows.height = picture.height();
    rows.row = [&picture](int y) {
        return reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
    };
    return rows;
}

std::uint32_t byteOf(float linear) {
    return static_cast<std::uint32_t>(srgbFromLinear(linear) * 255.0f + 0.5f);
}

} // namespace

QImage workingCopy(const QImage& picture, int maxSide) {
    if (picture.width() <= maxSide && picture.height() <= maxSide)
        return picture;
    const double scale = static_cast<double>(maxSide) / std::max(picture.width(), picture.height());
    const int w = std::max(1, static_cast<int>(picture.width() * scale));
    const int h = std::max(1, static_cast<int>(picture.height() * scale));
    const SubPixelGrid grid = averageOver(rowsOf(picture), w, h);
    QImage out(w, h, picture.format());
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const SubPixel& p = grid.at(x, y);
            const auto alpha = static_cast<std::uint32_t>(p.alpha * 255.0f + 0.5f);
            row[x] = (alpha << 24) | (byteOf(p.colour.r) << 16) | (byteOf(p.colour.g) << 8) |
                     byteOf(p.colour.b);
        }
    }
    return out;
}

int cellRowsOf(const QImage& picture, const ImportChoices& choices) {
    if (!choices.keepAspect)
        return std::max(1, choices.height);
    return cellRowsFor(picture.width(), picture.height(), choices.width, choices.cellSize.width(),
                       choices.cellSize.height());
}

ImportedArt importPicture(const QImage& picture, const ImportChoices& choices) {
    const PixelRows rows = rowsOf(picture);
    const bool opaque = picture.format() == QImage::Format_RGB32;
    const SubCells sub = subCellsOf(choices.convert.cells);
    const int width = std::max(1, choices.width);
    SubPixelGrid grid =
        averageOver(rows, width * sub.across, cellRowsOf(picture, choices) * sub.down);
    // RGB32 leaves the top byte undefined in principle; such a picture has no transparency.
    if (opaque)
        for (SubPixel& p : grid.pixels)
            p.alpha = 1;
    ImportedArt art;
    art.rows = convert(std::move(grid), choices.convert);
    art.lines = writeArt(art.rows, targetFor(choices.convert.cells));
    return art;
}

int widestWidthWithin(const QImage& picture, ImportChoices choices, int limit, int maxWidth) {
    return widestFitting(maxWidth, limit, [&](int width) {
        choices.width = width;
        return importPicture(picture, choices).lines;
    });
}

} // namespace vextil::picture
