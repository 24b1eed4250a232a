#pragma once

#include "paint/canvas.h"

#include <functional>
#include <vector>

// The painting operations over a canvas: what each tool does to cells, without any widget.
namespace vextil::paint {

// Mirror drawing: each place also stands for its images across the document's middle column
// (and, if chosen, its middle line). The width and height are taken when a stroke starts, so
// that growing the document under the stroke does not move the axis.
struct Mirror {
    bool columns = false;
    bool lines = false;
    int width = 0;  // columns of the document's widest line
    int height = 0; // lines of the document

    // The place and its distinct images (the place itself first).
    std::vector<Pos> images(Pos p) const;
    // The same, each with the axes it is mirrored across.
    struct Image {
        Pos pos;
        bool across = false; // mirrored across the middle column
        bool upDown = false; // mirrored across the middle line
    };
    std::vector<Image> flippedImages(Pos p) const;
};

// What a tool does to one cell.
using CellEdit = std::function<irc::Cell(const irc::Cell& before)>;

// The brush: the chosen background on the cell; the character and its foreground stay (a space
// stays a space). A reversed cell shows its foreground as background, so that one changes.
irc::Cell withBackground(const irc::Cell& before, const irc::Colour& background);

// Applies an edit to places and their mirror images.
class Painter {
public:
    explicit Painter(Canvas& canvas, Mirror mirror = {})
        : canvas_(canvas)
        , mirror_(mirror) {}

    Canvas& canvas() { return canvas_; }
    const Mirror& mirror() const { return mirror_; }
    void put(Pos p, const CellEdit& edit);
    void put(const std::vector<Pos>& places, const CellEdit& edit);
    // A typed character: each image gets the character's mirror image (a slash becomes a
    // backslash across the middle column), so that mirrored text draws a mirrored shape.
    void putCharacter(Pos p, const irc::Cell& cell);

private:
    Canvas& canvas_;
    Mirror mirror_;
};

// Brush sizes, smallest first; [ and ] step through them.
const std::vector<int>& brushSizes();
int nextBrushSize(int size, int step);

// The places a square brush of `size` covers, centred on p (even sizes reach one further right
// and down).
std::vector<Pos> square(Pos p, int size);
// The places of a continuous line from a to b (Bresenham), both ends included.
std::vector<Pos> linePlaces(Pos a, Pos b);
// A line drawn with a square brush: every place of the line stamped, so that a fast drag
// leaves no gaps. No place comes twice.
std::vector<Pos> brushLine(Pos a, Pos b, int size);
// A rectangle with corners a and b: its outline drawn with the brush, or every cell inside.
std::vector<Pos> rectanglePlaces(Pos a, Pos b, int size, bool filled);

// Whether two cells count as one region for the fill: the same shown background, and the same
// character and foreground where they show.
bool looksAlike(const irc::Cell& a, const irc::Cell& b);

// The contiguous region (four neighbours) of cells that look like the one at `start`, within
// lines [0, lineCount) and columns [0, width); lines a stroke may not paint bound it. Iterative,
// with one visited flag per cell of the area.
std::vector<Pos> fillRegion(Canvas& canvas, Pos start, int width, int lineCount);

} // namespace vextil::paint
