#pragma once

#include "cells/shown_line.h"
#include "irc/line_check.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vextil::art {

// The line check's findings of one line, as flags.
enum LineMark : std::uint8_t {
    MarkTooLong = 1,
    MarkAmbiguousColour = 2,
    MarkReadsAsUtf8 = 4,
    MarkTrailingSpaces = 8,
    // Not drawn: a Windows-1252 line with characters above 0x7F, which the status bar counts
    // once for the document (UTF-8-only clients show them as replacement marks).
    MarkHighBytes = 64,
};

// What the art view knows of each document line: its row of cells while it is near the view,
// its width and its line-check marks always (once read). A change re-reads only the lines it
// replaced; lines far from the view give their rows back so that a large document costs a few
// bytes a line.
class LineCache {
public:
    using Source = std::function<std::string(int line)>;

    explicit LineCache(Source source, std::size_t rowBudget = 4096);
    // The colour codes of a line that edits made run on, for its C mark; without it, the
    // check's own rule for two-digit numbers.
    using RunOnSource = std::function<irc::RunOnCodes(int line)>;
    void setRunOnSource(RunOnSource runOns) { runOns_ = std::move(runOns); }
    // What the check of the line takes as run-on codes (null: none given).
    std::optional<irc::RunOnCodes> runOnsOf(int line) const;

    // Every line unread: after opening a document or a new check context.
    void reset(int lineCount);
    // Lines [first, first + removed) are now [first, first + added), unread.
    void splice(int first, int removed, int added);
    // The line's row as last drawn (the held one, else the one read), taken out of the cache
    // (null when none is kept), so that a change can be weighed against what is on screen.
    std::unique_ptr<cells::ShownLine> takeRow(int line);
    void setCheck(irc::LineCheckContext context, int limit);
    const irc::LineCheckContext& checkContext() const { return context_; }
    int limit() const { return limit_; }

    int lineCount() const { return static_cast<int>(lines_.size()); }
    // The line as its bytes show it: what the caret's and the selection's columns follow.
    const cells::ShownLine& shown(int line);
    // What the view draws of the line: the row a stroke holds for it (see hold()) or shown().
    const cells::ShownLine& drawn(int line);
    // Draws the line as this row until the line next changes: a stroke's cells before they are
    // written into the document. Its bytes, marks and width stay those the document has. Only
    // the columns firstCol to lastCol differ from the row held before, if any (and the row may
    // have grown).
    void hold(int line, const irc::Row& row, int firstCol, int lastCol);
    std::uint8_t marks(int line);
    int width(int line);
    bool isRead(int line) const { return lines_[static_cast<std::size_t>(line)].width >= 0; }

    // Reads unread lines (their check and width, not keeping rows outside the kept range)
    // until `maxLines` were read; returns whether every line has been read.
    bool readAhead(int maxLines);
    bool allRead() const { return unread_ == 0; }

    // Over what has been read.
    int widest();
    int markedLines() const { return marked_; }
    // Windows-1252 lines with characters above 0x7F, and those of them that clients read as
    // UTF-8 (their bytes happen to be valid UTF-8).
    int highByteLines() const { return highLines_; }
    int readsAsUtf8Lines() const { return utf8Lines_; }

    // Rows of these lines stay when rows are given back.
    void keepRows(int first, int last);

    // Lines read since the cache was made: each read is one line's bytes through the engine.
    std::uint64_t reads() const { return reads_; }

private:
    struct Entry {
        std::unique_ptr<cells::ShownLine> row;
        std::unique_ptr<cells::ShownLine> held;
        int width = -1; // below 0: unread
        std::uint8_t marks = 0;
    };
    Entry& read(int line, bool keepRow);
    void forget(Entry& e);
    // Counts a line's marks in (step 1) or out (step -1).
    void count(std::uint8_t marks, int step);
    void trimRows(int justRead);

    Source source_;
    RunOnSource runOns_;
    std::size_t rowBudget_;
    std::vector<Entry> lines_;
    irc::LineCheckContext context_;
    int limit_ = 0;
    int unread_ = 0;
    int marked_ = 0;
    int highLines_ = 0;
    int utf8Lines_ = 0;
    std::size_t rows_ = 0;
    int widest_ = 0;
    bool widestStale_ = false;
    int nextUnread_ = 0;
    int keepFirst_ = 0;
    int keepLast_ = -1;
    std::uint64_t reads_ = 0;
};

} // namespace vextil::art
