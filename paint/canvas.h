#pragma once

#include "irc/cell.h"
#include "paint/charset.h"
#include "paint/line_rules.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vextil::paint {

// A cell's place: line of the document and column of the shown row.
struct Pos {
    int line = 0;
    int column = 0;
    friend bool operator==(const Pos&, const Pos&) = default;
};

// Lines [first, first + count) of the document and the bytes that take their place (with the
// document's line break between lines). count 0 with first at the document's end: new lines to
// append.
struct LineRun {
    int first = 0;
    int count = 1;
    std::string bytes;
};

// Lines a stroke wanted to paint and left alone, with why.
struct Skip {
    int line = 0;
    std::string reason;
};

// The rows of the lines a stroke touches, read from the document when first touched and written
// back as the shortest bytes that look the same. Cells past a row's end and lines past the last
// are default spaces; setting one grows the row or the document.
class Canvas {
public:
    using Source = std::function<std::string(int line)>;

    Canvas(Source source, int lineCount, Charset charset, std::string_view lineBreak = "\r\n");

    Charset charset() const { return charset_; }
    // Lines of the document, with those this canvas has added and written back.
    int lineCount() const { return lineCount_; }

    irc::Cell cell(Pos p);
    // The cells of a line's row as read (empty past the last line); valid while the canvas is.
    const irc::Row& row(int line);
    // Cells in the line's row (0 for lines past the end).
    int rowLength(int line);
    // Whether a stroke may change the line (lines past the end may be added).
    bool paintable(int line);

    // Sets the cell unless its line is left alone (the line is listed in skipped()), the place
    // lies before the first line or column, or the character is one the document cannot hold.
    // A cell that looks as it did changes nothing. Returns whether the place now looks so.
    bool set(Pos p, const irc::Cell& cell);

    const std::vector<Skip>& skipped() const { return skipped_; }
    // Lists a line that is not paintable among the skipped ones (a fill that met it).
    void noteSkipped(int line);

    // The lines changed since the last call, as runs to put into the document; after it the
    // canvas counts those lines as the document's.
    std::vector<LineRun> takeChanges();

    // The lines changed since the last call of this or takeChanges(), in the order first
    // changed, each with the first and last column changed: for a view that shows their rows
    // before they are written back.
    struct Fresh {
        int line = 0;
        int firstColumn = 0;
        int lastColumn = 0;
    };
    std::vector<Fresh> takeFresh();
    // Whether those lines can wait to be written back while a view shows their rows as they are
    // here: none of them is added or was empty (a view counts the lines the document has), each
    // was read as a view reads it, and each row's bytes will read back as these characters (see
    // readsAsUtf8Risk).
    bool freshCanWait() const;

    // The bytes a row is written as: a row of nothing but default cells as one space, so that
    // the line can still be played.
    std::string writeRow(const irc::Row& row) const;

private:
    struct Line {
        irc::Row row;
        LineRule rule;
        bool dirty = false;
        bool fresh = false; // changed since takeFresh(), in these columns
        int freshFrom = 0;
        int freshTo = 0;
        bool wasEmpty = false;
        bool readOtherwise = false; // shown as UTF-8 in a Windows-1252 document
    };
    Line& line(int n);
    std::string lineBytes(const Line& l) const;
    // For each line, the first of them with the same prefix and cells (itself if none).
    static std::vector<std::size_t> firstAlike(const std::vector<const Line*>& lines);
    void skip(int line, const std::string& reason);

    Source source_;
    int lineCount_ = 0;
    Charset charset_;
    std::string lineBreak_;
    std::unordered_map<int, Line> lines_;
    std::vector<Skip> skipped_;
    std::vector<int> fresh_;
    int lastLine_ = -1;
    Line* last_ = nullptr;
};

// Whether every cell looks like a default space.
bool isBlank(const irc::Row& row);
// Whether the Windows-1252 bytes of a row might read as UTF-8 (as clients read valid UTF-8
// first): its characters' bytes alone hold a high byte and are shaped like UTF-8. Codes between
// them never make bytes that are not valid UTF-8 valid, so a row for which this is false reads
// back as the same characters whatever codes its writing holds.
bool readsAsUtf8Risk(const irc::Row& row);

// The bytes a row is written as in a document of that charset: a row of nothing but default
// cells as one space, so that the line can still be played.
std::string writeRow(const irc::Row& row, Charset charset);
// The whole line a painted row becomes: the rule's prefix and the row, with a plain code in
// front of art that would otherwise begin with '/' and be sent as a command.
std::string writeBack(const LineRule& rule, const irc::Row& row, Charset charset);

} // namespace vextil::paint
