#pragma once

#include <functional>

class QPainter;
class QRect;
class QSize;

namespace vextil::ui {

// Runs `draw` once for each band of at most `most` (columns by rows) of `rect` (logical
// coordinates of `painter`) and the few pixels around it, each time with a painter whose device
// is just that band of the painter's picture, so that no single fill reaches past a band. Painting
// through such a band is painting the same pixels of the same picture, so the result is the one
// `draw` gives on `painter`. Does it only where that holds (a 32-bit image device, moved but not
// scaled or turned, no clip of its own, plain opaque drawing, the whole rect to be painted):
// returns false and draws nothing otherwise.
bool paintInBands(QPainter& painter, const QRect& rect, const QSize& most,
                  const std::function<void(QPainter&)>& draw);

} // namespace vextil::ui
