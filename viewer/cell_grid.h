#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vextil::viewer {

// The viewer's character grid as a flex grid is driven: choose the current cell with setRow and
// setCol, then set its alignment, colours and text. Cells start in the grid's default look (no
// colours of their own, no text) and clear() brings every cell back to it. Selecting a row or
// column outside the grid fails with std::out_of_range, like the control it stands in for.
class CellGrid {
public:
    // Alignment values as the grid control numbers them; 4 centres both ways.
    enum Alignment : std::uint8_t {
        AlignLeftTop = 0,
        AlignLeftCenter,
        AlignLeftBottom,
        AlignCenterTop,
        AlignCenterCenter,
        AlignCenterBottom,
        AlignRightTop,
        AlignRightCenter,
        AlignRightBottom,
        AlignGeneral,
    };

    struct Cell {
        std::string text;
        // Colour values (red + 256 * green + 65536 * blue); none for the default look.
        std::optional<std::int32_t> back;
        std::optional<std::int32_t> fore;
        std::uint8_t alignment = AlignGeneral;

        bool operator==(const Cell&) const = default;
    };

    // Called after a cell changed (row and column), or with -1, -1 after clear().
    using ChangeListener = std::function<void(int row, int col)>;

    CellGrid(int rows, int cols);

    int rows() const { return rows_; }
    int cols() const { return cols_; }

    int row() const { return row_; }
    int col() const { return col_; }
    void setRow(int row);
    void setCol(int col);

    // These act on the current cell.
    void setCellAlignment(std::uint8_t alignment);
    void setCellBackColor(std::int32_t colourValue);
    void setCellForeColor(std::int32_t colourValue);
    void setText(std::string text);

    const Cell& cell(int row, int col) const;

    // Every cell back to the default look.
    void clear();

    void setChangeListener(ChangeListener listener) { listener_ = std::move(listener); }

private:
    Cell& current() { return cells_[static_cast<std::size_t>(row_ * cols_ + col_)]; }
    void changed(int row, int col) const;

    int rows_;
    int cols_;
    int row_ = 0;
    int col_ = 0;
    std::vector<Cell> cells_;
    ChangeListener listener_;
};

} // namespace vextil::viewer
