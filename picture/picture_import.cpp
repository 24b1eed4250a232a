#include "picture/picture_import.h"

#include "picture/art_text.h"
#include "picture/sub_pixels.h"

namespace vextil::picture {

int cellRowsOf(const QImage& picture, const ImportChoices& choices) {
    if (!choices.keepAspect)
        return std::max(1, choices.height);
    return cellRowsFor(picture.width(), picture.height(), choices.width, choices.cellSize.width(),
                       choices.cellSize.height());
}

ImportedArt importPicture(const QImage& picture, const ImportChoices& choices) {
    PixelRows rows;
    rows.width = picture.width();
    rows.height = picture.height();
    rows.row = [&picture](int y) {
        return reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
    };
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
