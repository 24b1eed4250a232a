/*
 * Keeps what the art view needs to know of each line, its width, marks and decoded row, and reads
 * a line only when asked or by readAhead. An entry with a negative width is unread; read fills it
 * and forget empties it, and both keep the totals of marks, rows and unread lines in step. Rows
 * are bounded by a budget, while widths and marks stay after a row is given back. A held row is a
 * separate picture that drawn prefers to the document's own until it is taken or the line is
 * forgotten.
 */
#include "art/line_cache.h"

#include "irc/message_limit.h"

#include <algorithm>
#include <iterator>

namespace vextil::art {

namespace {

// The marks the gutter draws a letter for; lines of Windows-1252 characters are told of once,
// in the status bar.
constexpr std::uint8_t kDrawnMarks = MarkTooLong | MarkAmbiguousColour | MarkTrailingSpaces;

bool hasHighByte(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return (c & 0x80) != 0; });
}

// Each kind sets one bit, so several findings of a kind leave a single mark.
std::uint8_t marksOf(const std::vector<irc::Finding>& findings) {
    std::uint8_t m = 0;
    for (const irc::Finding& f : findings) {
        switch (f.kind) {
        case irc::Finding::Kind::TooLong:
            m |= MarkTooLong;
            break;
        case irc::Finding::Kind::AmbiguousColour:
            m |= MarkAmbiguousColour;
            break;
        case irc::Finding::Kind::ReadsAsUtf8:
            m |= MarkReadsAsUtf8;
            break;
        case irc::Finding::Kind::TrailingSpaces:
            m |= MarkTrailingSpaces;
            break;
        }
    }
    return m;
}

} // namespace

// The limit starts from the context's defaults and counts until setCheck brings another. A budget
// below 16 rows is raised to 16.
LineCache::LineCache(Source source, std::size_t rowBudget)
    : source_(std::move(source))
    , rowBudget_(std::max<std::size_t>(rowBudget, 16))
    , limit_(irc::playbackLimit(context_.nick, context_.channel, context_.userLength,
                                context_.hostLength)) {}

void LineCache::reset(int lineCount) {
    lines_.clear();
    lines_.resize(static_cast<std::size_t>(std::max(0, lineCount)));
    unread_ = lineCount;
    marked_ = 0;
    highLines_ = 0;
    utf8Lines_ = 0;
    rows_ = 0;
    widest_ = 0;
    widestStale_ = false;
    nextUnread_ = 0;
}

void LineCache::forget(Entry& e) {
    e.held.reset();
    // An unread line has no marks in the totals and is counted in unread_ already, so going on
    // would count it twice.
    if (e.width < 0)
        return;
    if (e.row) {
        e.row.reset();
        --rows_;
    }
    count(e.marks, -1);
    // Only a line as wide as the widest can lower the maximum. The new one is searched for when
    // widest is next called.
    if (e.width >= widest_)
        widestStale_ = true;
    e.width = -1;
    e.marks = 0;
    ++unread_;
}

std::optional<irc::RunOnCodes> LineCache::runOnsOf(int line) const {
    if (!runOns_)
        return std::nullopt;
    return runOns_(line);
}

// `step` is 1 to add a line and -1 to take it out. A line both too long and with trailing spaces
// adds 1 to marked_, not 2.
void LineCache::count(std::uint8_t marks, int step) {
    marked_ += (marks & kDrawnMarks) ? step : 0;
    highLines_ += (marks & MarkHighBytes) ? step : 0;
    utf8Lines_ += (marks & MarkReadsAsUtf8) ? step : 0;
}

// Replacing 5 lines by 2 forgets the first 2 in place and erases 3; replacing 3 by 5 forgets 3 and
// inserts 2 unread ones.
void LineCache::splice(int first, int removed, int added) {
    first = std::clamp(first, 0, lineCount());
    removed = std::clamp(removed, 0, lineCount() - first);
    added = std::max(0, added);
    // Lines replaced one for one are forgotten in place; only the difference moves the rest.
    const int common = std::min(removed, added);
    for (int i = first; i < first + common; ++i)
        forget(lines_[static_cast<std::size_t>(i)]);
    const auto at = lines_.begin() + first + common;
    for (auto it = at; it != at + (removed - common); ++it) {
        forget(*it);
        --unread_; // the entry itself goes
    }
    lines_.erase(at, at + (removed - common));
    std::vector<Entry> fresh(static_cast<std::size_t>(added - common));
    lines_.insert(lines_.begin() + first + common, std::make_move_iterator(fresh.begin()),
                  std::make_move_iterator(fresh.end()));
    unread_ += added - common;
    // readAhead must go back to the change, or it would reach these lines only after its pass has
    // wrapped round.
    nextUnread_ = std::min(nextUnread_, first);
}

// Hands the row over to the caller, the held one first. Null means the line is out of range or has
// no row in memory. Width and marks stay, so the line still counts as read; held rows are outside
// the budget, so only the other case lowers rows_.
std::unique_ptr<cells::ShownLine> LineCache::takeRow(int line) {
    if (line < 0 || line >= lineCount())
        return nullptr;
    Entry& e = lines_[static_cast<std::size_t>(line)];
    if (e.held)
        return std::move(e.held);
    if (e.row)
        --rows_;
    return std::move(e.row);
}

const cells::ShownLine& LineCache::drawn(int line) {
    const Entry& e = lines_[static_cast<std::size_t>(line)];
    return e.held ? *e.held : shown(line);
}

void LineCache::hold(int line, const irc::Row& row, int firstCol, int lastCol) {
    Entry& e = lines_[static_cast<std::size_t>(line)];
    if (e.held && e.held->row.size() <= row.size()) {
        // A brush move changes a few cells of rows it holds already.
        irc::Row& held = e.held->row;
        // With 10 cells held, a new row of 14 and columns 3 to 5, the loop copies 3 to 5 and
        // std::copy 10 to 13. The other cells are left alone, so the columns must cover every
        // change since the last hold.
        const std::size_t was = held.size();
        held.resize(row.size());
        const auto from = static_cast<std::size_t>(std::max(0, firstCol));
        const std::size_t to = std::min(row.size(), static_cast<std::size_t>(lastCol) + 1);
        for (std::size_t i = from; i < to; ++i)
            held[i] = row[i];
        std::copy(row.begin() + std::ptrdiff_t(std::max(was, from)), row.end(),
                  held.begin() + std::ptrdiff_t(std::max(was, from)));
        return;
    }
    const cells::ShownLine& now = shown(line);
    if (!e.held)
        e.held = std::make_unique<cells::ShownLine>();
    e.held->row = row;
    e.held->dimmed = now.dimmed;
    e.held->prefixBytes = now.prefixBytes;
}

// Rows depend on the nick and the decoding, marks on the limit too, so every line has to be read
// again. Held rows go as well.
void LineCache::setCheck(irc::LineCheckContext context, int limit) {
    context_ = std::move(context);
    limit_ = limit;
    for (Entry& e : lines_)
        forget(e);
    nextUnread_ = 0;
}

LineCache::Entry& LineCache::read(int line, bool keepRow) {
    Entry& e = lines_[static_cast<std::size_t>(line)];
    const std::string bytes = source_(line);
    ++reads_;
    auto shown = std::make_unique<cells::ShownLine>(cells::showLine(
        bytes, context_.cp1252Document ? irc::Decoding::Auto : irc::Decoding::Utf8, context_.nick));
    // A line can be read again after its row was given back; its old marks leave the totals first,
    // so they are not counted twice.
    const bool wasUnread = e.width < 0;
    if (!wasUnread)
        count(e.marks, -1);
    e.width = static_cast<int>(shown->row.size());
    const std::optional<irc::RunOnCodes> runOns = runOnsOf(line);
    e.marks =
        marksOf(irc::checkLine(bytes, line + 1, limit_, context_, runOns ? &*runOns : nullptr));
    if (context_.cp1252Document && hasHighByte(bytes))
        e.marks |= MarkHighBytes;
    count(e.marks, 1);
    if (wasUnread)
        --unread_;
    widest_ = std::max(widest_, e.width);
    if (keepRow) {
        if (!e.row)
            ++rows_;
        e.row = std::move(shown);
        if (rows_ > rowBudget_)
            trimRows(line);
    }
    return e;
}

// The reference lasts only while the row does: reading another line may trim it, and forget or
// takeRow ends it.
const cells::ShownLine& LineCache::shown(int line) {
    Entry& e = lines_[static_cast<std::size_t>(line)];
    if (e.row)
        return *e.row;
    return *read(line, true).row;
}

std::uint8_t LineCache::marks(int line) {
    Entry& e = lines_[static_cast<std::size_t>(line)];
    return e.width >= 0 ? e.marks : read(line, true).marks;
}

int LineCache::width(int line) {
    Entry& e = lines_[static_cast<std::size_t>(line)];
    return e.width >= 0 ? e.width : read(line, true).width;
}

// Lines already read do not use up maxLines, so a call reads at most that many. False asks for
// another call.
bool LineCache::readAhead(int maxLines) {
    const int n = lineCount();
    while (maxLines > 0 && unread_ > 0 && nextUnread_ < n) {
        const int line = nextUnread_++;
        if (lines_[static_cast<std::size_t>(line)].width >= 0)
            continue;
        // Rows are kept while the budget lasts, and always near the view.
        read(line, rows_ < rowBudget_ || (line >= keepFirst_ && line <= keepLast_));
        --maxLines;
    }
    if (nextUnread_ >= n && unread_ > 0)
        nextUnread_ = 0; // lines unread again behind the pass (a change there) are next
    return unread_ == 0;
}

int LineCache::widest() {
    if (widestStale_) {
        widest_ = 0;
        // Unread lines hold -1 and cannot win against 0, so the result covers only lines read so
        // far.
        for (const Entry& e : lines_)
            widest_ = std::max(widest_, e.width);
        widestStale_ = false;
    }
    return widest_;
}

// Both ends are included. Nothing is dropped here; the range counts at the next trimming.
void LineCache::keepRows(int first, int last) {
    keepFirst_ = first;
    keepLast_ = last;
}

void LineCache::trimRows(int justRead) {
    // Give back every row outside the kept range; the view asks again for what it shows.
    for (int i = 0; i < lineCount() && rows_ > 0; ++i) {
        Entry& e = lines_[static_cast<std::size_t>(i)];
        // The row just read is spared even outside the range, because shown returns a reference to
        // it right after this.
        if (e.row && i != justRead && (i < keepFirst_ || i > keepLast_)) {
            e.row.reset();
            --rows_;
        }
    }
}

} // namespace vextil::art
