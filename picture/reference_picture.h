#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace vextil::picture {

// A picture to trace over: shown with the art window's cells, never part of the document.
struct ReferencePicture {
    QImage image;
    int opacity = 40;    // percent
    int widthCells = 80; // the width it spans; its height follows its aspect
    QPoint offset{0, 0}; // of its top-left corner from the first cell, in cells
    QString path;        // where it was read from, to offer again

    // Its place in pixels, with the first cell's top-left corner at `origin`.
    QRect placeAt(QPoint origin, QSize cellSize) const;
};

// Draws it at its opacity over cells already drawn: the same as the cells seen over the picture
// through a sheet of that strength.
void drawReference(QPainter& painter, const ReferencePicture& reference, QPoint origin,
                   QSize cellSize);

} // namespace vextil::picture
