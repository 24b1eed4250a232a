/*
 * Turns rows of cells into encoded lines and works out sizes for the art. cellRowsFor gives the
 * height that goes with a width, while widestFitting searches for a width by having the caller
 * make the art at each trial and measuring its lines in bytes, not cells.
 */
#include "picture/art_text.h"

#include <algorithm>
#include <cmath>

namespace vextil::picture {

irc::Target targetFor(CellKind kind) {
    return kind == CellKind::Whole ? irc::Target::Cp1252 : irc::Target::Utf8;
}

std::vector<std::string> writeArt(const std::vector<irc::Row>& rows, irc::Target target) {
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (const irc::Row& row : rows)
        lines.push_back(irc::writeLine(row, target));
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines, std::string_view lineBreak) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += lineBreak;
        out += lines[i];
    }
    return out;
}

int cellRowsFor(int pictureWidth, int pictureHeight, int widthCells, int cellWidth,
                int cellHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || cellWidth <= 0 || cellHeight <= 0)
        return 1;
    // A 200 x 100 picture at 80 cells of 8 x 16 pixels gives 80 * 8 * 100 / (200 * 16) = 20 rows.
    const double rows = static_cast<double>(widthCells) * cellWidth * pictureHeight /
                        (static_cast<double>(pictureWidth) * cellHeight);
    return std::max(1, static_cast<int>(std::lround(rows)));
}

namespace {

bool fits(const std::vector<std::string>& lines, int limit) {
    return std::all_of(lines.begin(), lines.end(), [limit](const std::string& l) {
        return static_cast<int>(l.size()) <= limit;
    });
}

} // namespace

int widestFitting(int maxWidth, int limit,
                  const std::function<std::vector<std::string>(int width)>& linesAt) {
    int lo = 1; // assumed to fit; checked at the end
    int hi = std::max(1, maxWidth);
    while (lo < hi) {
        // Rounded up so that lo = mid moves on: with lo 3 and hi 4, mid is 4; rounded down it
        // would stay 3 and the loop might not end.
        const int mid = lo + (hi - lo + 1) / 2;
        if (fits(linesAt(mid), limit))
            lo = mid;
        else
            hi = mid - 1;
    }
    while (lo > 1 && !fits(linesAt(lo), limit))
        --lo;
    return lo;
}

} // namespace vextil::picture
