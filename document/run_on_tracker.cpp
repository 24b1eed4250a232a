/*
 * Carries a list of code positions, each a line and an offset in it, through every edit and adds
 * the codes found at the edit's edges. changed() expects the document to hold the new bytes
 * already: it first moves or drops the known codes, then has noteBoundary() look at the start and
 * end of the change. codesOf() reads the list for one line.
 */
#include "document/run_on_tracker.h"

#include "document/document.h"
#include "textbuf/text_document.h"

#include <algorithm>
#include <string>

namespace vextil::document {

namespace {

std::string lineText(const textbuf::TextDocument& t, std::int64_t line) {
    const std::int64_t start = t.lineStart(line);
    return t.slice(start, t.lineEnd(line) - start);
}

} // namespace

void RunOnTracker::changed(const textbuf::Change& c) {
    const textbuf::TextDocument& t = doc_.text();
    const auto first = static_cast<int>(c.firstLine);
    const auto removedLines = static_cast<int>(c.linesRemoved);
    const auto shift = static_cast<int>(c.linesAdded - c.linesRemoved);
    // Bytes before the edit are unchanged, so this column holds for the old offsets too.
    const std::int64_t at = c.position - t.lineStart(c.firstLine);
    const bool oneLine = c.linesRemoved == 1 && c.linesAdded == 1;
    std::vector<Code> kept;
    for (Code code : codes_) {
        if (code.line < first) {
            kept.push_back(code);
        } else if (code.line >= first + removedLines) {
            code.line += shift;
            kept.push_back(code);
        } else if (code.line == first && code.offset < at) {
            kept.push_back(code);
        } else if (oneLine && code.offset >= at + c.removed) {
            // With 2 bytes at column 5 replaced by 3, a code at offset 9 moves to 10, while one at
            // 6 was inside the removed bytes and is dropped.
            code.offset = static_cast<std::uint32_t>(code.offset + c.added - c.removed);
            kept.push_back(code);
        }
    }
    codes_ = std::move(kept);
    noteBoundary(c.position);
    // A pure deletion has one edge, already noted above.
    if (c.added > 0)
        noteBoundary(c.position + c.added);
}

void RunOnTracker::noteBoundary(std::int64_t position) {
    const textbuf::TextDocument& t = doc_.text();
    const std::int64_t line = t.lineOf(position);
    const std::int64_t start = t.lineStart(line);
    // At the start of a line no code on that line stands before the position.
    if (position <= start)
        return;
    for (const std::size_t p :
         irc::runOnCodesAt(lineText(t, line), std::size_t(position - start))) {
        const Code code{static_cast<int>(line), static_cast<std::uint32_t>(p)};
        // Both edges of an edit, or an earlier edit, can report the same code.
        const bool known = std::any_of(codes_.begin(), codes_.end(), [&](const Code& k) {
            return k.line == code.line && k.offset == code.offset;
        });
        if (!known)
            codes_.push_back(code);
    }
}

irc::RunOnCodes RunOnTracker::codesOf(int line) const {
    irc::RunOnCodes out;
    for (const Code& code : codes_) {
        if (code.line == line)
            out.push_back(code.offset);
    }
    return out;
}

} // namespace vextil::document
