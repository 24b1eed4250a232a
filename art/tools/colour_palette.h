#pragma once

#include "irc/cell.h"

#include <QWidget>

namespace vextil::art {

// The 99 colours: 0-15 first as larger swatches, then 16-98 in the table's rows of twelve, and
// the client's default (99) last; each says its number in a tooltip. A left click chooses the
// foreground, a right click the background; the two chosen colours show as large swatches, and
// a click on them swaps them.
class ColourPalette : public QWidget {
    Q_OBJECT
public:
    explicit ColourPalette(QWidget* parent = nullptr);

    irc::Colour foreground() const { return fg_; }
    irc::Colour background() const { return bg_; }
    void setForeground(irc::Colour c);
    void setBackground(irc::Colour c);
    void swap();

    // Where the swatch of colour n (0-99) is, for tests and tooltips; 99 is the default.
    QRect swatchRect(int n) const;
    QRect foregroundSwatch() const;
    QRect backgroundSwatch() const;
    // The colour number under a point, or -1.
    int colourAt(QPoint p) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void coloursChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    irc::Colour fg_ = irc::Colour::index(1);
    irc::Colour bg_ = irc::Colour::index(0);
};

// The colour a swatch shows; the default as a light client draws it.
QColor swatchColour(const irc::Colour& c, bool asForeground);
QString colourName(const irc::Colour& c);

} // namespace vextil::art
