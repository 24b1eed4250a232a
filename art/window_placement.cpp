/*
 * Measures the free room on both sides of the editor and tries the places in order of preference.
 * QRect's right() and bottom() are the last pixel inside, hence the +1 wherever an edge is turned
 * into a position.
 */
#include "art/window_placement.h"

#include <algorithm>

namespace vextil::art {

std::optional<QRect> placeBeside(const QRect& editor, QSize size, const QRect& available,
                                 int minWidth) {
    const int roomRight = available.right() - editor.right();
    const int roomLeft = editor.left() - available.left();
    const int height = std::min(size.height(), available.height());
    // On a screen with rows 0 to 1079, a window 600 high starts at 480 at the lowest, so an editor
    // top of 700 becomes 480.
    const int top = std::clamp(editor.top(), available.top(), available.bottom() + 1 - height);
    if (roomRight >= size.width())
        return QRect(editor.right() + 1, top, size.width(), height);
    if (roomLeft >= size.width())
        return QRect(editor.left() - size.width(), top, size.width(), height);
    if (available.isEmpty())
        return std::nullopt;
    const int room = std::max(roomLeft, roomRight);
    if (room < minWidth) {
        // With `minWidth` 320 and a screen ending at pixel 1919, the window starts at 1600.
        const int width = std::min({size.width(), minWidth, available.width()});
        if (roomRight >= roomLeft)
            return QRect(available.right() + 1 - width, top, width, height);
        return QRect(available.left(), top, width, height);
    }
    if (roomRight >= roomLeft)
        return QRect(editor.right() + 1, top, room, height);
    return QRect(available.left(), top, room, height);
}

} // namespace vextil::art
