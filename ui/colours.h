#pragma once

#include <QColor>
#include <QGroupBox>

#include <cstdint>

class QWidget;

namespace vextil::ui {

// Colour values as the settings file and the painter store them: red + 256 * green +
// 65536 * blue.
inline QColor fromColourValue(std::int32_t v) {
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}
inline std::int32_t toColourValue(const QColor& c) {
    return c.red() + 256 * c.green() + 65536 * c.blue();
}

// A frame with a caption and a background colour of its own, which its controls do not inherit.
class ColourFrame : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;
    void setBackColor(const QColor& c);
    QColor backColor() const { return colour_; }
    // With it, the caption is drawn black or white, whichever reads better on the frame's
    // colour, instead of in the palette's text colour.
    void setCaptionFollowsBackground(bool on);
    QColor captionColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_ = Qt::white;
    bool captionFollows_ = false;
};

// Black or white, whichever stands out more against the colour (by relative luminance).
QColor readableTextOn(const QColor& back);

// The background a window or frame paints behind its controls; the controls keep their own
// colours. Works on any widget: a ColourFrame paints it itself, others get a backdrop.
void setBackColor(QWidget& w, const QColor& c);
QColor backColor(const QWidget& w);

} // namespace vextil::ui
