#include "reshape/operations.h"

#include "irc/same_look.h"

#include <algorithm>

namespace vextil::reshape {

namespace {

bool showsSomething(const irc::Row& row, std::size_t from) {
    const irc::Cell blank;
    for (std::size_t i = from; i < row.size(); ++i) {
        if (!irc::sameLook(row[i], blank))
            return true;
    }
    return false;
}

// Applies an edit to the row of every paintable line in [first, last); the others are skipped.
template <typename Edit> Outcome eachRow(ArtLines& art, int first, int last, Edit&& edit) {
    Outcome out;
    std::vector<ArtLine>& lines = art.lines();
    last = std::min(last, art.lineCount());
    for (int i = std::max(0, first); i < last; ++i) {
        ArtLine& l = lines[static_cast<std::size_t>(i)];
        if (!l.paintable()) {
            out.skipped.push_back(i);
            continue;
        }
        irc::Row row = l.row;
        if (edit(row))
            art.rewrite(l, std::move(row));
    }
    return out;
}

void keepOneLine(ArtLines& art) {
    if (art.lines().empty()) {
        ArtLine l;
        l.rule = paint::ruleFor(l.bytes);
        art.lines().push_back(std::move(l));
    }
}

irc::Cell mirroredCell(irc::Cell c, paint::Flip flip) {
    c.ch = paint::mirrored(c.ch, flip);
    return c;
}

} // namespace

paint::CellRect wholeArt(const ArtLines& art) {
    return {{0, 0}, std::max(1, art.width()), art.lineCount()};
}

bool sizeCutsArt(const ArtLines& art, int width, int height) {
    const std::vector<ArtLine>& lines = art.lines();
    for (int i = 0; i < art.lineCount(); ++i) {
        const ArtLine& l = lines[static_cast<std::size_t>(i)];
        if (i >= height && (!l.paintable() || showsSomething(l.row, 0)))
            return true;
        if (i < height && l.paintable() && showsSomething(l.row, static_cast<std::size_t>(width)))
            return true;
    }
    return false;
}

Outcome resize(ArtLines& art, int width, int height) {
    if (width < 1 || height < 1)
        return {"The canvas needs at least one line and one column.", {}};
    std::vector<ArtLine>& lines = art.lines();
    if (art.lineCount() > height)
        lines.resize(static_cast<std::size_t>(height));
    while (art.lineCount() < height)
        lines.push_back(ArtLine::blank());
    return eachRow(art, 0, height, [width](irc::Row& row) {
        if (row.size() <= static_cast<std::size_t>(width))
            return false;
        row.resize(static_cast<std::size_t>(width));
        return true;
    });
}

Outcome insertRow(ArtLines& art, int line) {
    std::vector<ArtLine>& lines = art.lines();
    line = std::clamp(line, 0, art.lineCount());
    lines.insert(lines.begin() + line, ArtLine::blank());
    return {};
}

Outcome deleteRow(ArtLines& art, int line) {
    if (line < 0 || line >= art.lineCount())
        return {"There is no line there to delete.", {}};
    std::vector<ArtLine>& lines = art.lines();
    lines.erase(lines.begin() + line);
    keepOneLine(art);
    return {};
}

Outcome insertColumn(ArtLines& art, int column) {
    const auto at = static_cast<std::size_t>(std::max(0, column));
    return eachRow(art, 0, art.lineCount(), [at](irc::Row& row) {
        if (row.size() <= at)
            return false;
        row.insert(row.begin() + static_cast<std::ptrdiff_t>(at), irc::Cell{});
        return true;
    });
}

Outcome deleteColumn(ArtLines& art, int column) {
    const auto at = static_cast<std::size_t>(std::max(0, column));
    return eachRow(art, 0, art.lineCount(), [at](irc::Row& row) {
        if (row.size() <= at)
            return false;
        row.erase(row.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    });
}

Outcome crop(ArtLines& art, const paint::CellRect& rect) {
    if (rect.isEmpty())
        return {"Select the cells to keep first.", {}};
    const int first = rect.topLeft.line;
    const int last = std::min(art.lineCount(), first + rect.height);
    const auto left = static_cast<std::size_t>(rect.topLeft.column);
    const auto right = left + static_cast<std::size_t>(rect.width);
    Outcome out = eachRow(art, first, last, [left, right](irc::Row& row) {
        if (left == 0 && row.size() <= right)
            return false;
        irc::Row kept;
        for (std::size_t i = left; i < std::min(right, row.size()); ++i)
            kept.push_back(row[i]);
        row = std::move(kept);
        return true;
    });
    std::vector<ArtLine>& lines = art.lines();
    lines.erase(lines.begin() + std::min(last, art.lineCount()), lines.end());
    lines.erase(lines.begin(), lines.begin() + std::min(first, art.lineCount()));
    keepOneLine(art);
    return out;
}

Outcome trim(ArtLines& art) {
    Outcome out = eachRow(art, 0, art.lineCount(), [](irc::Row& row) {
        const std::size_t before = row.size();
        dropPadding(row, 0);
        return row.size() != before;
    });
    std::vector<ArtLine>& lines = art.lines();
    while (lines.size() > 1 && lines.back().paintable() && !showsSomething(lines.back().row, 0))
        lines.pop_back();
    return out;
}

namespace {

Outcome flipAcross(ArtLines& art, const paint::CellRect& rect) {
    const auto left = static_cast<std::size_t>(rect.topLeft.column);
    const auto right = left + static_cast<std::size_t>(rect.width);
    return eachRow(art, rect.topLeft.line, rect.topLeft.line + rect.height,
                   [left, right](irc::Row& row) {
                       if (row.size() <= left)
                           return false;
                       const std::size_t keep = row.size();
                       row.resize(std::max(row.size(), right));
                       std::reverse(row.begin() + static_cast<std::ptrdiff_t>(left),
                                    row.begin() + static_cast<std::ptrdiff_t>(right));
                       for (std::size_t i = left; i < right; ++i)
                           row[i] = mirroredCell(row[i], paint::Flip::Horizontal);
                       dropPadding(row, keep);
                       return true;
                   });
}

// The whole art upside down: the lines in reverse order, every line's characters mirrored.
Outcome flipWholeUpDown(ArtLines& art) {
    std::vector<ArtLine>& lines = art.lines();
    std::reverse(lines.begin(), lines.end());
    for (ArtLine& l : lines) {
        if (!l.paintable())
            continue;
        irc::Row row = l.row;
        for (irc::Cell& c : row)
            c = mirroredCell(c, paint::Flip::Vertical);
        art.rewrite(l, std::move(row));
    }
    return {};
}

Outcome flipUpDown(ArtLines& art, const paint::CellRect& rect) {
    const int first = rect.topLeft.line;
    const int last = std::min(art.lineCount(), first + rect.height);
    std::vector<ArtLine>& lines = art.lines();
    for (int i = first; i < last; ++i) {
        if (!lines[static_cast<std::size_t>(i)].paintable())
            return {"Line " + std::to_string(i + 1) + " is left alone (" +
                        lines[static_cast<std::size_t>(i)].rule.reason + "): nothing was flipped.",
                    {}};
    }
    // Rows as tall as the rectangle, lines past the end as blank ones.
    while (art.lineCount() < first + rect.height)
        lines.push_back(ArtLine::blank());
    const auto left = static_cast<std::size_t>(rect.topLeft.column);
    const auto right = left + static_cast<std::size_t>(rect.width);
    std::vector<irc::Row> rows;
    std::vector<std::size_t> keep;
    for (int i = first; i < first + rect.height; ++i) {
        irc::Row row = lines[static_cast<std::size_t>(i)].row;
        keep.push_back(row.size());
        row.resize(std::max(row.size(), right));
        rows.push_back(std::move(row));
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        irc::Row row = rows[k];
        const irc::Row& from = rows[rows.size() - 1 - k];
        for (std::size_t c = left; c < right; ++c)
            row[c] = mirroredCell(from[c], paint::Flip::Vertical);
        dropPadding(row, keep[k]);
        art.rewrite(lines[static_cast<std::size_t>(first) + k], std::move(row));
    }
    // Blank lines the flip added at the end and left blank go again.
    while (art.lineCount() > last && lines.size() > 1 && !showsSomething(lines.back().row, 0))
        lines.pop_back();
    return {};
}

} // namespace

Outcome flip(ArtLines& art, paint::Flip flip, std::optional<paint::CellRect> rect) {
    const bool whole = !rect;
    const paint::CellRect area = rect.value_or(wholeArt(art));
    if (area.isEmpty())
        return {};
    if (flip == paint::Flip::Horizontal)
        return flipAcross(art, area);
    return whole ? flipWholeUpDown(art) : flipUpDown(art, area);
}

Outcome rotate180(ArtLines& art, std::optional<paint::CellRect> rect) {
    if (rect) {
        // Refused as a whole when the vertical half cannot be done.
        Outcome up = flip(art, paint::Flip::Vertical, rect);
        if (!up.refused.empty())
            return up;
        return flip(art, paint::Flip::Horizontal, rect);
    }
    // The whole art turned: each line mirrored across the art's width, then upside down.
    Outcome across = flip(art, paint::Flip::Horizontal, wholeArt(art));
    flipWholeUpDown(art);
    return across;
}

} // namespace vextil::reshape
