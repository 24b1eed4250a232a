/*
 * Cuts a text into at most 40 line slots, then walks each line from colour code to colour code and
 * hands every code to PaintShapes, which fills the cells. The slots are shared through
 * ViewerState: walk trims them in place and PaintShapes reads the same line again, so they are
 * emptied only after the walk. Positions in a line are 1-based, with 0 for none.
 */
#include "viewer/line_view.h"

#include "text/utf8.h"
#include "viewer/painter.h"

#include <string>

namespace vextil::viewer {

namespace {

constexpr char kColourCode = 0x03;
// The first 1-based position that a 16-bit line position cannot hold a line break at.
constexpr std::size_t kMaxBreakPosition = 32767;

void emptyViewLines(ViewLineSlots& lines) {
    for (auto& slot : lines)
        slot.reset();
}

// 1-based position of the first colour code at or after the 1-based position from, or 0.
int findCode(const std::string& line, int from) {
    const std::size_t at = line.find(kColourCode, static_cast<std::size_t>(from - 1));
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// The up to five characters behind the 1-based position.
std::string charsAfter(const std::string& line, int codePos, text::Encoding encoding) {
    // A 1-based position is also the 0-based index of the byte behind it: for a code at position
    // 3, start is index 3, the fourth byte.
    const auto start = static_cast<std::size_t>(codePos);
    std::size_t end = start;
    for (int n = 0; n < 5 && end < line.size(); ++n) {
        ++end;
        while (encoding == text::Encoding::Utf8 && end < line.size() &&
               !text::utf8::startsChar(static_cast<std::uint8_t>(line[end])))
            ++end;
    }
    return line.substr(start, end - start);
}

// Text before a line's first code is not painted, and a line without codes leaves its row
// untouched. The test for an empty slot comes before the trim, so a line of spaces does not end
// the view.
void walk(ViewerState& state, ViewerHost& host) {
    int n = 1;
    int j = 1;
    while (n <= kViewRows) {
        auto& slot = state.ViewLines[n];
        if (!slot || slot->empty())
            return;
        const std::size_t end = slot->find_last_not_of(' ');
        slot->erase(end == std::string::npos ? 0 : end + 1);
        const std::string& line = *slot;

        int codePos = findCode(line, j);
        if (codePos != 0) {
            int nextCodePos = findCode(line, codePos + 1);
            // With codes at 5 and 6, codePos becomes 6 and the next search starts at 7.
            if (nextCodePos == codePos + 1) {
                // A doubled code starts over from black on white at its second half.
                codePos = nextCodePos;
                nextCodePos = findCode(line, codePos + 1);
                state.CellBack = 0xFFFFFF;
                state.CellFore = 1;
            }
            const std::string afterCode = charsAfter(line, codePos, state.encoding);
            PaintShapes(state, host, afterCode, codePos, nextCodePos, n);
        }
        j = codePos + 1;
        if (codePos == 0) {
            ++n;
            j = 1;
            state.CellCol = 0;
        }
    }
}

} // namespace

bool splitViewLines(std::string_view text, ViewLineSlots& lines, text::DocumentFormat format) {
    const std::string_view kLineBreak = format.breakBytes();
    std::size_t brk = text.find(kLineBreak);
    if (brk == std::string_view::npos) {
        lines[1] = std::string(text);
        return true;
    }
    std::size_t start = 0;
    for (int slot = 1;; ++slot) {
        const bool last = brk == std::string_view::npos;
        // Counts from the start of the whole text, not of the line.
        if (!last && text::charCount(text.substr(0, brk), format.encoding) + 1 >= kMaxBreakPosition)
            return false;
        // Must precede the store, as slot 40 is the array's last. A closing line break counts too:
        // 40 lines ending in one make 41 pieces and are refused.
        if (slot > kViewRows)
            return false;
        std::string_view piece = text.substr(start, last ? std::string_view::npos : brk - start);
        if (piece.empty() && slot == 1)
            piece = " ";
        else if (piece.empty() && !last)
            piece = "/say";
        lines[slot].emplace(piece);
        if (last)
            return true;
        start = brk + kLineBreak.size();
        brk = text.find(kLineBreak, start);
    }
}

void IrcView(ViewerState& state, ViewerHost& host, std::string_view text,
             text::DocumentFormat format) {
    if (text.empty()) {
        host.message(kEmptyViewMessage);
        return;
    }
    emptyViewLines(state.ViewLines);
    state.painterWarned = false;
    // Hidden while up to 4,000 cells change, so that they appear together.
    host.setGridVisible(false);
    state.encoding = format.encoding;
    if (!splitViewLines(text, state.ViewLines, format)) {
        host.message(kViewLimitMessage);
        emptyViewLines(state.ViewLines);
        return;
    }
    walk(state, host);
    host.setGridVisible(true);
    emptyViewLines(state.ViewLines);
}

void RefreshView(ViewerState& state, ViewerHost& host, std::string_view text,
                 text::DocumentFormat format) {
    state.CellBack = 0;
    state.CellFore = 0;
    // Comes before the test for empty text in IrcView, so refreshing with an empty text still
    // empties the grid.
    state.FG.clear();
    IrcView(state, host, text, format);
}

} // namespace vextil::viewer
