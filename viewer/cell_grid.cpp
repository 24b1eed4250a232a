/*
 * Keeps the cells row by row in one vector and tells a single listener after a change of content.
 * The setters write to the cell chosen last; its bounds are checked when it is chosen, not at each
 * write.
 */
#include "viewer/cell_grid.h"

#include <stdexcept>

namespace vextil::viewer {

CellGrid::CellGrid(int rows, int cols)
    : rows_(rows)
    , cols_(cols)
    , cells_(static_cast<std::size_t>(rows * cols)) {}

void CellGrid::setRow(int row) {
    // Throws before row_ is touched, so a failed choice leaves the current cell as it was.
    if (row < 0 || row >= rows_)
        throw std::out_of_range("grid row out of range");
    row_ = row;
}

void CellGrid::setCol(int col) {
    if (col < 0 || col >= cols_)
        throw std::out_of_range("grid column out of range");
    col_ = col;
}

void CellGrid::setCellAlignment(std::uint8_t alignment) {
    current().alignment = alignment;
    changed(row_, col_);
}

void CellGrid::setCellBackColor(std::int32_t colourValue) {
    current().back = colourValue;
    changed(row_, col_);
}

void CellGrid::setCellForeColor(std::int32_t colourValue) {
    current().fore = colourValue;
    changed(row_, col_);
}

void CellGrid::setText(std::string text) {
    current().text = std::move(text);
    changed(row_, col_);
}

const CellGrid::Cell& CellGrid::cell(int row, int col) const {
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
        throw std::out_of_range("grid cell out of range");
    // In a grid of 80 columns, row 2, column 5 is element 165.
    return cells_[static_cast<std::size_t>(row * cols_ + col)];
}

void CellGrid::clear() {
    for (Cell& c : cells_)
        c = Cell{};
    changed(-1, -1);
}

void CellGrid::changed(int row, int col) const {
    if (listener_)
        listener_(row, col);
}

} // namespace vextil::viewer
