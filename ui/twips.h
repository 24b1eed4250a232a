#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

class QWidget;

// Window layouts are designed in twips (1/1440 inch; 15 twips are one pixel at 96 dpi) and
// follow the screen's logical resolution.
namespace vextil::ui {

int twips(double t);
QRect twipRect(double left, double top, double width, double height);
QSize twipSize(double width, double height);

// Places a top-level window so that its outer (frame) size is the given size in twips.
void setOuterSize(QWidget& window, double width, double height);

// The design's fonts as the fonts of the same kind on this system.
enum class FontKind { SansSerif, Serif, Modern, Fixed };
QFont designFont(FontKind kind, double pointSize, bool bold = false, bool underline = false);

} // namespace vextil::ui
