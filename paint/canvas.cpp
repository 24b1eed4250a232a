#include "paint/canvas.h"

#include "irc/same_look.h"

#include <algorithm>

namespace vextil::paint {

bool isBlank(const irc::Row& row) {
    const irc::Cell blank;
    return std::all_of(row.begin(), row.end(),
                       [&](const irc::Cell& c) { return irc::sameLook(c, blank); });
}

Canvas::Canvas(Source source, int lineCount, Charset charset)
    : source_(std::move(source))
    , lineCount_(std::max(1, lineCount))
    , charset_(charset) {}

Canvas::Line& Canvas::line(int n) {
    // Strokes touch the same line many times in a row.
    if (n == lastLine_)
        return *last_;
    auto [it, added] = lines_.try_emplace(n);
    Line& l = it->second;
    if (added && n < lineCount_) {
        const std::string bytes = source_(n);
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
    return true;
}

std::string Canvas::writeRow(const irc::Row& row) const {
    return isBlank(row) ? std::string(" ") : irc::writeLine(row, targetOf(charset_));
}

std::vector<LineRun> Canvas::takeChanges() {
    std::vector<int> dirty;
    for (auto& [n, l] : lines_) {
        if (l.dirty)
            dirty.push_back(n);
    }
    std::sort(dirty.begin(), dirty.end());
    std::vector<LineRun> runs;
    int lastNew = -1;
    for (int n : dirty) {
        Line& l = lines_[n];
        l.dirty = false;
        if (n >= lineCount_) {
            lastNew = n;
            continue;
        }
        std::string bytes = l.rule.prefix + writeRow(l.row);
        if (!runs.empty() && runs.back().first + runs.back().count == n) {
            runs.back().bytes += "\r\n" + bytes;
            ++runs.back().count;
        } else {
            runs.push_back({n, 1, std::move(bytes)});
        }
    }
    if (lastNew >= 0) {
        // The lines between the old end and the last one painted come as blank lines.
        LineRun grown{lineCount_, 0, {}};
        for (int n = lineCount_; n <= lastNew; ++n) {
            const auto it = lines_.find(n);
            grown.bytes += (n > lineCount_ ? "\r\n" : "") +
                           writeRow(it == lines_.end() ? irc::Row{} : it->second.row);
        }
        runs.push_back(std::move(grown));
        lineCount_ = lastNew + 1;
    }
    return runs;
}

} // namespace vextil::paint
