#pragma once

#include "irc/cell.h"
#include "paint/canvas.h"
#include "paint/charset.h"
#include "paint/line_rules.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The whole art as lines of cells, for operations that move cells between lines or change how
// many lines there are (canvas size, rows and columns, flips, crop, trim), and the write-back
// of what they changed.
namespace vextil::reshape {

struct ArtLine {
    // The line as the document holds it; an operation that only moves the line keeps these.
    std::string bytes;
    paint::LineRule rule;
    // The shown cells of a paintable line (after its prefix).
    irc::Row row;
    // Set when the cells changed: the line is written anew.
    bool rewritten = false;

    bool paintable() const { return rule.paintable; }
    static ArtLine blank();
};

class ArtLines {
public:
    using Source = std::function<std::string(int line)>;

    ArtLines(const Source& source, int lineCount, paint::Charset charset);

    paint::Charset charset() const { return charset_; }
    std::vector<ArtLine>& lines() { return lines_; }
    const std::vector<ArtLine>& lines() const { return lines_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    // Columns of the widest paintable line.
    int width() const;

    // The line's cells changed: its bytes are written from them.
    void rewrite(ArtLine& line, irc::Row row);

    // The runs that turn the document as read into these lines, with `lineBreak` between
    // lines: a run per rewritten line while the lines stay where they were, else one run over
    // the lines from the first that differs to the last. Empty when nothing changed.
    std::vector<paint::LineRun> changes(std::string_view lineBreak) const;

private:
    std::string write(const ArtLine& line) const;

    paint::Charset charset_;
    std::vector<std::string> before_;
    std::vector<ArtLine> lines_;
};

// Drops default cells at the row's end past `keep` cells (padding an operation added), so
// that nothing is written for them.
void dropPadding(irc::Row& row, std::size_t keep);

} // namespace vextil::reshape
