#pragma once

#include "irc/cell.h"
#include "picture/convert.h"
#include "picture/sub_pixels.h"

#include <QSize>

#include <cstdint>
#include <string>
#include <vector>

// A picture as art, from its rows of pixels: the choices of the import and what they make of
// the rows, with no image class, so that a program without Qt's drawing can convert too.
namespace vextil::picture {

// Past this many pixels a picture is refused (its decoded pixels alone would take 256 MiB).
inline constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;

// What the user is told of a picture of more than kMaxPixels, `name` being its file's name.
std::string tooLargeText(const std::string& name, int width, int height);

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

// The rows of cells the choices make of a picture of that size.
int cellRowsOf(int pictureWidth, int pictureHeight, const ImportChoices& choices);

// The art of the rows (0xAARRGGBB each); `opaque` for a picture without transparency, whose
// alpha bytes are not read.
ImportedArt importRows(const PixelRows& rows, bool opaque, const ImportChoices& choices);

// The same from the rows summed across as they came: `sums` of width x subCellsOf(cells).across
// columns.
ImportedArt importSums(const RowSums& sums, int pictureWidth, int pictureHeight, bool opaque,
                       const ImportChoices& choices);

// The pixels, row by row, of the picture averaged down (in linear light) to width x height.
std::vector<std::uint32_t> averagedDown(const PixelRows& rows, int width, int height);

// The size a picture is averaged down to before conversion so that neither side passes
// maxSide pixels (conversions at up to 400 cells cannot tell, and run faster); its own size
// when it is not larger.
QSize workingSize(int width, int height, int maxSide = 2048);

} // namespace vextil::picture
