#pragma once

#include <QRect>
#include <QSize>

#include <optional>

namespace vextil::art {

// Where a window of `size` (its frame) goes beside `editor` (the editor's frame) on the screen's
// `available` area: to the right when it fits, else to the left, else on the roomier side made
// narrower down to `minWidth`; level with the editor's top and no taller than the screen.
// When neither side has that much room, it goes `minWidth` wide against the edge of the roomier
// side, covering as little of the editor as it can. Nothing when the screen is unknown.
std::optional<QRect> placeBeside(const QRect& editor, QSize size, const QRect& available,
                                 int minWidth = 320);

} // namespace vextil::art
