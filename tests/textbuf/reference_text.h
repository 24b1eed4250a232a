/*
 * Answers line, column and caret questions about a byte string from tables that one plain pass
 * over the bytes fills. The queries only read these tables, so they describe the bytes as last
 * scanned. Positions are byte offsets, and the end of the string counts as one of them.
 */
#pragma once

#include "text/document_format.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace vextil::testing {

// The slow and obvious answers about a byte string, to check the document's fast ones against.
// Call refresh() after changing `s`.
struct ReferenceText {
    std::string s;
    text::DocumentFormat f;
    std::vector<std::int64_t> starts;      // the first byte of every line
    std::vector<std::int64_t> charsBefore; // per position
    std::vector<std::int64_t> unitsBefore;

    ReferenceText(std::string text, text::DocumentFormat format)
        : s(std::move(text))
        , f(format) {
        refresh();
    }

    bool breakEndsAt(std::size_t j) const { // byte j is the last of a line break
        if (s[j] != '\n')
            return false;
        // In a CR LF document a lone LF is an ordinary character. The test on j keeps the look
        // back inside the string.
        return f.lineBreak == text::LineBreak::Lf || (j > 0 && s[j - 1] == '\r');
    }
    bool startsChar(std::size_t j) const {
        return f.startsCharacter(static_cast<std::uint8_t>(s[j]));
    }
    void refresh() {
        starts = {0};
        // One entry more than there are bytes, so that the end position can be looked up too.
        charsBefore.assign(s.size() + 1, 0);
        unitsBefore.assign(s.size() + 1, 0);
        for (std::size_t j = 0; j < s.size(); ++j) {
            const auto b = static_cast<std::uint8_t>(s[j]);
            const bool brk = breakEndsAt(j);
            if (brk)
                starts.push_back(static_cast<std::int64_t>(j + 1));
            charsBefore[j + 1] = charsBefore[j] + startsChar(j);
            std::int64_t u = 0;
            if (startsChar(j))
                u = (f.encoding == text::Encoding::Utf8 && b >= 0xF0 && b <= 0xF4) ? 2 : 1;
            // The CR has counted one already, so the whole break comes to one unit.
            if (brk && f.lineBreak == text::LineBreak::CrLf)
                u = 0;
            unitsBefore[j + 1] = unitsBefore[j] + u;
        }
    }
    std::int64_t lineOf(std::int64_t pos) const {
        return std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin() - 1;
    }
    std::int64_t lineEnd(std::int64_t line) const {
        if (line + 1 >= std::ssize(starts))
            return std::ssize(s);
        return starts[line + 1] - f.breakLength();
    }
    std::int64_t column(std::int64_t pos) const {
        return charsBefore[pos] - charsBefore[starts[lineOf(pos)]];
    }
    std::int64_t units(std::int64_t pos) const { return unitsBefore[pos]; }
    std::int64_t widest() const {
        std::int64_t w = 0;
        for (std::size_t l = 0; l < starts.size(); ++l)
            w = std::max(w, charsBefore[lineEnd(static_cast<std::int64_t>(l))] -
                                charsBefore[starts[l]]);
        return w;
    }
    // Caret stops: character starts, never inside a CR LF break.
    bool isStop(std::int64_t pos) const {
        if (pos == 0 || pos == std::ssize(s))
            return true;
        if (!startsChar(static_cast<std::size_t>(pos)))
            return false;
        // Position 0 has returned above, so there is a byte before this one.
        return !(f.lineBreak == text::LineBreak::CrLf && s[pos] == '\n' && s[pos - 1] == '\r');
    }
};

} // namespace vextil::testing
