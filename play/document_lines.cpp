/*
 * Cuts a document into numbered lines, either the whole of it or the part a selection touches.
 * Both public functions start from the byte spans that lineSpans() finds, so they agree on where
 * lines begin and end. The text is copied out of the view, so the result outlives the document
 * passed in.
 */
#include "play/document_lines.h"

#include <algorithm>

namespace vextil::play {

namespace {

struct LineSpan {
    std::size_t begin = 0;
    std::size_t end = 0; // before the CR LF
};

std::vector<LineSpan> lineSpans(std::string_view document, text::LineBreak lineBreak) {
    const std::string_view brk = lineBreak == text::LineBreak::CrLf ? "\r\n" : "\n";
    std::vector<LineSpan> spans;
    std::size_t begin = 0;
    while (begin < document.size()) {
        const std::size_t breakAt = document.find(brk, begin);
        if (breakAt == std::string_view::npos) {
            spans.push_back({begin, document.size()});
            break;
        }
        spans.push_back({begin, breakAt});
        begin = breakAt + brk.size();
    }
    return spans;
}

} // namespace

std::vector<DocumentLine> documentLines(std::string_view document, text::LineBreak lineBreak) {
    std::vector<DocumentLine> lines;
    int number = 0;
    for (const LineSpan& span : lineSpans(document, lineBreak))
        lines.push_back(
            {++number, std::string(document.substr(span.begin, span.end - span.begin))});
    return lines;
}

std::vector<DocumentLine> selectedLines(std::string_view document, std::int64_t start,
                                        std::int64_t length, text::LineBreak lineBreak) {
    const std::vector<LineSpan> spans = lineSpans(document, lineBreak);
    const auto size = std::int64_t(document.size());
    const std::int64_t first = std::clamp<std::int64_t>(start, 0, size);
    // The last selected byte is start + length - 1. In "ab\r\ncd", start 0 and length 4 give 3,
    // and the second line, which begins at 4, is left out.
    const std::int64_t last =
        length > 0 ? std::clamp<std::int64_t>(start + length - 1, first, size) : first;
    std::vector<DocumentLine> lines;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        // The line owns its bytes and its CR LF.
        const auto lineBegin = std::int64_t(spans[i].begin);
        // The last line reaches one past the document's size, so a caret at the very end still
        // falls on it.
        const auto lineEnd = i + 1 < spans.size() ? std::int64_t(spans[i + 1].begin) : size + 1;
        if (lineEnd <= first || lineBegin > last)
            continue;
        lines.push_back({int(i) + 1, std::string(document.substr(spans[i].begin,
                                                                 spans[i].end - spans[i].begin))});
    }
    return lines;
}

} // namespace vextil::play
