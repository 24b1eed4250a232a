#pragma once

#include <QRect>
#include <QSize>

#include <optional>

namespace vextil::art {

// Where a window of `size` (its frame) goes beside `editor` (the editor's frame) on the screen's
// `available` area: to the right when it fits, else to the left, else on the roomier side made
// narrower down to `minWidth`; level with the editor's top and no taller than the screen.
// Nothing when neither side has that much room: the window is then left where the system puts it.
std::optional<QRect> placeBeside(const QRect& editor, QSize size, const QRect& available,
                                 int minWidth = 320);

} // namespace vextil::art
