#include "reshape/art_lines.h"

#include "irc/read_line.h"
#include "irc/same_look.h"

#include <algorithm>

namespace vextil::reshape {

ArtLine ArtLine::blank() {
    ArtLine l;
    l.bytes = " ";
    l.rule = paint::ruleFor(l.bytes);
    l.rewritten = true;
    return l;
}

ArtLines::ArtLines(const Source& source, int lineCount, paint::Charset charset)
    : charset_(charset) {
    const int n = std::max(1, lineCount);
    before_.reserve(static_cast<std::size_t>(n));
    lines_.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        ArtLine l;
        l.bytes = source(i);
        l.rule = paint::ruleFor(l.bytes);
        if (l.rule.paintable)
            l.row = irc::readLine(std::string_view(l.bytes).substr(l.rule.prefixBytes),
                                  paint::decodingOf(charset));
        for (irc::Cell& c : l.row)
            c.byteStart = c.byteLength = 0;
        before_.push_back(l.bytes);
        lines_.push_back(std::move(l));
    }
}

int ArtLines::width() const {
    std::size_t w = 0;
    for (const ArtLine& l : lines_)
        w = std::max(w, l.row.size());
    return static_cast<int>(w);
}

void ArtLines::rewrite(ArtLine& line, irc::Row row) {
    line.row = std::move(row);
    line.rewritten = true;
}

std::string ArtLines::write(const ArtLine& line) const {
    if (!line.rewritten)
        return line.bytes;
    // The same writing a stroke uses, prefix and all.
    paint::Canvas canvas([](int) { return std::string(); }, 1, charset_);
    std::string bytes = line.rule.prefix + canvas.writeRow(line.row);
    if (line.rule.prefix.empty() && bytes.starts_with('/'))
        bytes.insert(bytes.begin(), '\x0F');
    return bytes;
}

std::vector<paint::LineRun> ArtLines::changes(std::string_view lineBreak) const {
    std::vector<std::string> after;
    after.reserve(lines_.size());
    for (const ArtLine& l : lines_)
        after.push_back(write(l));
    std::vector<paint::LineRun> runs;
    if (after.size() == before_.size()) {
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (after[i] != before_[i])
                runs.push_back({static_cast<int>(i), 1, after[i]});
        }
        return runs;
    }
    std::size_t head = 0;
    while (head < after.size() && head < before_.size() && after[head] == before_[head])
        ++head;
    std::size_t tail = 0;
    while (tail < after.size() - head && tail < before_.size() - head &&
           after[after.size() - 1 - tail] == before_[before_.size() - 1 - tail])
        ++tail;
    // A run replaces at least one line by at least one: a pure insertion or removal takes in
    // the line before it (or after it at the start).
    std::size_t from = head;
    std::size_t oldEnd = before_.size() - tail;
    std::size_t newEnd = after.size() - tail;
    if (from == oldEnd || from == newEnd) {
        if (from > 0)
            --from;
        else {
            ++oldEnd;
            ++newEnd;
        }
    }
    oldEnd = std::min(oldEnd, before_.size());
    newEnd = std::min(newEnd, after.size());
    std::string bytes;
    for (std::size_t i = from; i < newEnd; ++i) {
        if (i > from)
            bytes += lineBreak;
        bytes += after[i];
    }
    runs.push_back({static_cast<int>(from), static_cast<int>(oldEnd - from), std::move(bytes)});
    return runs;
}

void dropPadding(irc::Row& row, std::size_t keep) {
    const irc::Cell blank;
    while (row.size() > keep && irc::sameLook(row.back(), blank))
        row.pop_back();
}

} // namespace vextil::reshape
