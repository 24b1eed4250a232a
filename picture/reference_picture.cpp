/*
 * Turns a reference picture's width and offset from cells into a rectangle of pixels, and paints
 * the image scaled into it at its opacity.
 */
#include "picture/reference_picture.h"

#include <QPainter>

#include <algorithm>

namespace vextil::picture {

QRect ReferencePicture::placeAt(QPoint origin, QSize cellSize) const {
    if (image.isNull())
        return {};
    const int width = std::max(1, widthCells * cellSize.width());
    // The height follows the picture's own shape: 80 cells of 8 pixels are 640 wide, so a 1000 ×
    // 500 picture gets 320. The product is taken in 64 bits because it can pass the range of int.
    const int height =
        std::max(1, static_cast<int>(static_cast<qint64>(width) * image.height() / image.width()));
    return {origin + QPoint(offset.x() * cellSize.width(), offset.y() * cellSize.height()),
            QSize(width, height)};
}

void drawReference(QPainter& painter, const ReferencePicture& reference, QPoint origin,
                   QSize cellSize) {
    if (reference.image.isNull() || reference.opacity <= 0)
        return;
    painter.save();
    painter.setOpacity(std::clamp(reference.opacity, 0, 100) / 100.0);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(reference.placeAt(origin, cellSize), reference.image);
    painter.restore();
}

} // namespace vextil::picture
