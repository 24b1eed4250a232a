#include "paint/canvas.h"

#include "irc/same_look.h"
#include "text/cp1252.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace vextil::paint {

bool isBlank(const irc::Row& row) {
    const irc::Cell blank;
    return std::all_of(row.begin(), row.end(),
                       [&](const irc::Cell& c) { return irc::sameLook(c, blank); });
}

Canvas::Canvas(Source source, int lineCount, Charset charset, std::string_view lineBreak)
    : source_(std::move(source))
    , lineCount_(std::max(1, lineCount))
    , charset_(charset)
    , lineBreak_(lineBreak) {}

Canvas::Line& Canvas::line(int n) {
    // Strokes touch the same line many times in a row.
    if (n == lastLine_)
        return *last_;
    auto [it, added] = lines_.try_emplace(n);
    Line& l = it->second;
    if (added && n < lineCount_) {
        const std::string bytes = source_(n);
        l.wasEmpty = bytes.empty();
        // A view reads Windows-1252 lines as clients do, as UTF-8 when they are valid UTF-8: it
        // shows other characters than this row holds.
        l.readOtherwise = charset_ == Charset::Cp1252 &&
                          irc::decodingFor(bytes) == irc::Decoding::Utf8 &&
                          std::any_of(bytes.begin(), bytes.end(), [](char c) { return c & 0x80; });
        l.rule = ruleFor(bytes);
        l.row =
            irc::readLine(std::string_view(bytes).substr(l.rule.prefixBytes), decodingOf(charset_));
    }
    lastLine_ = n;
    last_ = &l;
    return l;
}

irc::Cell Canvas::cell(Pos p) {
    if (p.line < 0 || p.column < 0)
        return {};
    const Line& l = line(p.line);
    if (static_cast<std::size_t>(p.column) >= l.row.size())
        return {};
    return l.row[static_cast<std::size_t>(p.column)];
}

const irc::Row& Canvas::row(int n) {
    static const irc::Row none;
    return n < 0 ? none : line(n).row;
}

int Canvas::rowLength(int n) {
    return n < 0 ? 0 : static_cast<int>(line(n).row.size());
}

bool Canvas::paintable(int n) {
    return n >= 0 && line(n).rule.paintable;
}

void Canvas::skip(int n, const std::string& reason) {
    const bool listed =
        std::any_of(skipped_.begin(), skipped_.end(), [n](const Skip& s) { return s.line == n; });
    if (!listed)
        skipped_.push_back({n, reason});
}

void Canvas::noteSkipped(int n) {
    if (n >= 0 && !line(n).rule.paintable)
        skip(n, line(n).rule.reason);
}

bool Canvas::set(Pos p, const irc::Cell& c) {
    if (p.line < 0 || p.column < 0 || !canHold(charset_, c.ch))
        return false;
    Line& l = line(p.line);
    if (!l.rule.paintable) {
        skip(p.line, l.rule.reason);
        return false;
    }
    const auto col = static_cast<std::size_t>(p.column);
    if (col >= l.row.size()) {
        // A default space past the end is already there.
        if (irc::sameLook(c, irc::Cell{}))
            return true;
        l.row.resize(col + 1);
    } else if (irc::sameLook(l.row[col], c)) {
        return true;
    }
    irc::Cell& target = l.row[col];
    target = c;
    target.byteStart = target.byteLength = 0;
    l.dirty = true;
    if (!l.fresh) {
        l.fresh = true;
        l.freshFrom = l.freshTo = p.column;
        fresh_.push_back(p.line);
    } else {
        l.freshFrom = std::min(l.freshFrom, p.column);
        l.freshTo = std::max(l.freshTo, p.column);
    }
    return true;
}

std::vector<Canvas::Fresh> Canvas::takeFresh() {
    std::vector<Fresh> fresh;
    fresh.reserve(fresh_.size());
    for (int n : fresh_) {
        Line& l = lines_[n];
        l.fresh = false;
        fresh.push_back({n, l.freshFrom, l.freshTo});
    }
    fresh_.clear();
    return fresh;
}

bool Canvas::freshCanWait() const {
    for (int n : fresh_) {
        if (n >= lineCount_)
            return false;
        const Line& l = lines_.at(n);
        if (l.wasEmpty || l.readOtherwise ||
            (charset_ == Charset::Cp1252 && readsAsUtf8Risk(l.row)))
            return false;
    }
    return true;
}

bool readsAsUtf8Risk(const irc::Row& row) {
    // The shape of UTF-8 alone (lead bytes and their continuation bytes), which every valid
    // string has: most art fails it at its first high characters.
    int continuations = 0;
    bool high = false;
    for (const irc::Cell& c : row) {
        if (c.ch < 0x80) {
            if (continuations > 0)
                return false;
            continue;
        }
        const std::optional<std::uint8_t> b =
            c.ch <= 0xFFFF ? text::cp1252::fromUnicode(static_cast<char16_t>(c.ch)) : std::nullopt;
        if (!b)
            return true; // not a byte of the document: leave it to the check after writing
        high = true;
        if (continuations > 0) {
            if ((*b & 0xC0) != 0x80)
                return false;
            --continuations;
        } else if ((*b & 0xE0) == 0xC0) {
            continuations = 1;
        } else if ((*b & 0xF0) == 0xE0) {
            continuations = 2;
        } else if ((*b & 0xF8) == 0xF0) {
            continuations = 3;
        } else {
            return false;
        }
    }
    return high && continuations == 0;
}

std::string writeRow(const irc::Row& row, Charset charset) {
    return isBlank(row) ? std::string(" ") : irc::writeLine(row, targetOf(charset));
}

std::string writeBack(const LineRule& rule, const irc::Row& row, Charset charset) {
    std::string bytes = rule.prefix + writeRow(row, charset);
    // Art whose text begins with '/' would be sent as a command: a plain code in front, which
    // changes nothing shown, keeps it text.
    if (rule.prefix.empty() && bytes.starts_with('/'))
        bytes.insert(bytes.begin(), '\x0F');
    return bytes;
}

std::string Canvas::lineBytes(const Line& l) const {
    return writeBack(l.rule, l.row, charset_);
}

std::string Canvas::writeRow(const irc::Row& row) const {
    return paint::writeRow(row, charset_);
}

namespace {

// Writes rows on several cores (a fill rewrites whole screens of lines, a brush of size 9 nine
// lines a move): each row's writing is independent of the others. The threads are the
// program's pool, started once: starting threads for each brush move cost more than writing its
// nine lines. This thread writes rows too, and waits only for rows a pool thread took: a pool
// thread that starts late finds none left, so a busy pool only makes the writing slower.
template <typename Write> void writeAll(std::size_t count, Write&& write) {
    constexpr std::size_t kPerThread = 2;
    QThreadPool* pool = QThreadPool::globalInstance();
    const std::size_t threads = std::min<std::size_t>(
        {std::size_t(std::clamp(pool->maxThreadCount(), 1, 8)), count / kPerThread});
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i)
            write(i);
        return;
    }
    // Outlives the call for a pool thread that starts after the last row was taken.
    struct Rows {
        std::atomic<std::size_t> next{0};
        std::atomic<std::size_t> done{0};
    };
    const auto rows = std::make_shared<Rows>();
    const std::function<void(std::size_t)> one = [&write](std::size_t i) { write(i); };
    // `one` is called only for rows taken, all of which are written before this call returns.
    auto work = [count, rows, &one] {
        for (std::size_t i = rows->next++; i < count; i = rows->next++) {
            one(i);
            ++rows->done;
        }
    };
    for (std::size_t t = 1; t < threads; ++t)
        pool->start(work);
    work();
    // The rows still being written are a row's writing at most: shorter than sleeping.
    while (rows->done.load() != count)
        std::this_thread::yield();
}

} // namespace

namespace {

bool sameCells(const irc::Row& a, const irc::Row& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const irc::Cell& x, const irc::Cell& y) {
                          return x.ch == y.ch && x.fg == y.fg && x.bg == y.bg && x.bold == y.bold &&
                                 x.italics == y.italics && x.underline == y.underline &&
                                 x.strikethrough == y.strikethrough && x.reverse == y.reverse;
                      });
}

std::size_t hashOf(const irc::Row& row) {
    std::size_t h = row.size();
    for (const irc::Cell& c : row) {
        const std::size_t v = c.ch ^ (std::size_t(c.fg.value) << 21) ^
                              (std::size_t(c.bg.value) << 42) ^ (std::size_t(c.reverse) << 63);
        h = h * 1099511628211u ^ v;
    }
    return h;
}

} // namespace

std::vector<std::size_t> Canvas::firstAlike(const std::vector<const Line*>& lines) {
    // Rows with the same cells are written once: a fill makes many lines alike, and the
    // shortest writing is the costly part of a write-back.
    std::vector<std::size_t> same(lines.size());
    std::unordered_map<std::size_t, std::vector<std::size_t>> seen;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        same[k] = k;
        const Line* l = lines[k];
        if (!l)
            continue;
        std::vector<std::size_t>& bucket = seen[hashOf(l->row)];
        for (std::size_t j : bucket) {
            if (lines[j]->rule.prefix == l->rule.prefix && sameCells(lines[j]->row, l->row)) {
                same[k] = j;
                break;
            }
        }
        if (same[k] == k)
            bucket.push_back(k);
    }
    return same;
}

std::vector<LineRun> Canvas::takeChanges() {
    std::vector<int> dirty;
    for (auto& [n, l] : lines_) {
        if (l.dirty)
            dirty.push_back(n);
        l.dirty = l.fresh = false;
    }
    fresh_.clear();
    std::sort(dirty.begin(), dirty.end());
    // The lines between the old end and the last one painted come as blank lines.
    const int lastNew = dirty.empty() ? -1 : dirty.back();
    std::vector<int> written;
    for (int n : dirty) {
        if (n < lineCount_)
            written.push_back(n);
    }
    for (int n = lineCount_; n <= lastNew; ++n)
        written.push_back(n);
    std::vector<const Line*> source(written.size(), nullptr);
    for (std::size_t k = 0; k < written.size(); ++k) {
        if (const auto it = lines_.find(written[k]); it != lines_.end())
            source[k] = &it->second;
    }
    const std::vector<std::size_t> same = firstAlike(source);
    std::vector<std::size_t> unique;
    for (std::size_t k = 0; k < same.size(); ++k) {
        if (same[k] == k)
            unique.push_back(k);
    }
    std::vector<std::string> bytes(written.size());
    writeAll(unique.size(), [&](std::size_t u) {
        const std::size_t k = unique[u];
        bytes[k] = source[k] ? lineBytes(*source[k]) : std::string(" ");
    });
    for (std::size_t k = 0; k < same.size(); ++k) {
        if (same[k] != k)
            bytes[k] = bytes[same[k]];
    }
    std::vector<LineRun> runs;
    std::size_t i = 0;
    for (; i < written.size() && written[i] < lineCount_; ++i) {
        const int n = written[i];
        if (!runs.empty() && runs.back().first + runs.back().count == n) {
            runs.back().bytes += lineBreak_ + bytes[i];
            ++runs.back().count;
        } else {
            runs.push_back({n, 1, std::move(bytes[i])});
        }
    }
    if (i < written.size()) {
        LineRun grown{lineCount_, 0, {}};
        for (std::size_t j = i; j < written.size(); ++j)
            grown.bytes += (j > i ? lineBreak_ : std::string()) + bytes[j];
        runs.push_back(std::move(grown));
        lineCount_ = lastNew + 1;
    }
    return runs;
}

} // namespace vextil::paint
