#pragma once

#include <QRectF>

#include <array>
#include <span>

namespace vextil::cells {

// A block element (U+2580-U+259F) as shapes in the unit cell. Fonts draw these a little short
// of the cell or past it, which leaves seams between rows; drawn as rectangles they join.
struct BlockShape {
    // Above 0: a shade, the foreground over the background by this much; parts are then empty.
    qreal shade = 0;
    std::array<QRectF, 3> storage{};
    int count = 0;
    std::span<const QRectF> parts() const {
        return {storage.data(), static_cast<std::size_t>(count)};
    }
};

} // namespace vextil::cells
