#pragma once

#include <QColor>

#include <cstdint>

class QWidget;

namespace vextil::ui {

// Colour values as the settings file and the painter store them: red + 256 * green +
// 65536 * blue.
inline QColor fromColorValue(std::int32_t v) {
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}
inline std::int32_t toColorValue(const QColor& c) {
    return c.red() + 256 * c.green() + 65536 * c.blue();
}

// The background a window or frame paints behind its controls.
void setBackColor(QWidget& w, const QColor& c);
QColor backColor(const QWidget& w);

} // namespace vextil::ui
