#pragma once

#include "picture/import_rows.h"

#include <QImage>

// A decoded picture as art: the choices of the import applied to a QImage.
namespace vextil::picture {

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
