#pragma once

#include "picture/cell_choice.h"
#include "picture/palette_match.h"
#include "picture/sub_pixels.h"

// Floyd-Steinberg error diffusion over the sub-cells of a grid of cells that are chosen one at
// a time, row by row, each showing at most two colours.
namespace vextil::picture {

class ErrorDiffusion {
public:
    // `across` x `down` sub-cells a cell; `grid` takes the errors passed on.
    ErrorDiffusion(SubPixelGrid& grid, int across, int down, PaletteMatcher& palette)
        : grid_(grid)
        , across_(across)
        , down_(down)
        , palette_(palette) {}

    // The colours for cell (cx, cy), every cell before it (row by row) being chosen; passes the
    // errors on to the cells after it.
    CellChoice choose(int cx, int cy, const CellTarget& target);

private:
    // Where one sub-cell's error goes: a later sub-cell of the same cell (`to`), or grid
    // position (x, y) in a later cell (`to` -1); `part` of it.
    struct Share {
        int to = -1;
        int x = 0;
        int y = 0;
        float part = 0;
    };
    struct Shares {
        std::array<Share, 4> list{};
        int count = 0;
    };
    // The sub-cells' colours shown for one choice, with each one's error.
    struct Trial {
        float cost = 0;
        unsigned maskA = 0;
        std::array<Linear, kMaxSubCells> error{};
    };

    void findShares(int cx, int cy, const CellTarget& t);
    bool open(int x, int y, int cx, int cy) const;
    static constexpr int kFree = -2;
    Trial freeChoice(const CellTarget& t, std::array<int, kMaxSubCells>& shown, int first = kFree);
    CellChoice bestFirst(const CellTarget& t, Trial& best);
    Trial trial(const CellTarget& t, int a, int b);
    CellChoice bestPair(const CellTarget& t, Trial& best);
    void passOn(const Trial& trial);

    SubPixelGrid& grid_;
    int across_;
    int down_;
    PaletteMatcher& palette_;
    std::array<Shares, kMaxSubCells> shares_{};
};

} // namespace vextil::picture
