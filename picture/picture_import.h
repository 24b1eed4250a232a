#pragma once

#include "irc/cell.h"
#include "picture/convert.h"

#include <QImage>
#include <QSize>

#include <string>
#include <vector>

// A picture as art: the choices of the import and what they make of a decoded picture.
namespace vextil::picture {

struct ImportChoices {
    ConvertOptions convert;
    int width = 80;         // in cells
    bool keepAspect = true; // the height follows the width and the cell's shape
    int height = 24;        // in cells, when the aspect is not kept
    QSize cellSize{8, 16};  // of the art font, in pixels
    friend bool operator==(const ImportChoices&, const ImportChoices&) = default;
};

struct ImportedArt {
    std::vector<irc::Row> rows;
    std::vector<std::string> lines; // the rows as the shortest bytes
};

// The picture itself when no side passes maxSide pixels, else averaged down (in linear light)
// to that size: conversions at up to 400 cells cannot tell, and run faster.
QImage workingCopy(const QImage& picture, int maxSide = 2048);

// The rows of cells the choices make of the picture (ARGB32 or RGB32), and their bytes.
int cellRowsOf(const QImage& picture, const ImportChoices& choices);
ImportedArt importPicture(const QImage& picture, const ImportChoices& choices);

// The widest width (up to maxWidth cells) at which every line of the art is at most `limit`
// bytes, all other choices kept.
int widestWidthWithin(const QImage& picture, ImportChoices choices, int limit, int maxWidth = 400);

} // namespace vextil::picture
