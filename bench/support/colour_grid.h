#pragma once

#include "ui/colours.h"
#include "viewer/cell_grid.h"

#include <QColor>

#include <cstddef>
#include <string>

namespace vextil::bench {

// A block of cells for the drawing benchmarks, every cell in colours of its own: cell (r, c)
// has foreground and background numbers out of `colours` and a letter.
struct ColourGrid {
    int rows;
    int cols;
    int colours;

    int fg(int r, int c) const { return (r + c) % colours; }
    int bg(int r, int c) const { return (3 * r + c) % colours; }
    char ch(int r, int c) const { return static_cast<char>('A' + (r + c) % 26); }

    // As text art: a colour code with foreground and background before each character.
    std::string art() const {
        std::string text;
        for (int r = 0; r < rows; ++r) {
            if (r > 0)
                text += "\r\n";
            for (int c = 0; c < cols; ++c) {
                text += '\x03';
                text += std::to_string(fg(r, c)) + "," + std::to_string(bg(r, c));
                text += ch(r, c);
            }
        }
        return text;
    }

    // Into a viewer grid, centred, each colour number drawn as colourOf(number) says.
    template <typename ColourOf> void fill(viewer::CellGrid& grid, ColourOf colourOf) const {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                grid.setRow(r);
                grid.setCol(c);
                grid.setCellAlignment(viewer::CellGrid::AlignCenterCenter);
                grid.setCellBackColor(ui::toColourValue(colourOf(bg(r, c))));
                grid.setCellForeColor(ui::toColourValue(colourOf(fg(r, c))));
                grid.setText(std::string(1, ch(r, c)));
            }
        }
    }
};

} // namespace vextil::bench
