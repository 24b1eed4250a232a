/*
 * Reads from a renderer the measures, font and colours a page needs to match it.
 */
#include "export/window_look.h"

#include "cells/block_elements.h"

#include <QFontInfo>

#include <cmath>

namespace vextil::exporting {

DefaultColours defaultColours(cells::Scheme scheme) {
    const cells::SchemeColours s = cells::schemeColours(scheme);
    // Only the low 24 bits are kept, as the page writes colours as six hex digits.
    return {s.foreground & 0xFFFFFFu, s.background & 0xFFFFFFu};
}

HtmlLook htmlLook(const cells::CellRenderer& renderer) {
    HtmlLook look;
    look.colours = defaultColours(renderer.scheme());
    look.cellWidth = renderer.cellSize().width();
    look.cellHeight = renderer.cellSize().height();
    // The renderer's font at its zoom: the zoom-1 pixel size scaled, in whole pixels.
    const QFont& font = renderer.font();
    // QFont gives -1 for a font sized in points; QFontInfo then tells the real pixel size.
    const qreal pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    // 12 pixels at zoom 2 give 24.
    look.fontPixels = std::max(1, static_cast<int>(std::lround(pixels * renderer.zoom())));
    look.fontFamily = QFontInfo(font).family();
    look.blockShape = cells::blockElement;
    return look;
}

} // namespace vextil::exporting
