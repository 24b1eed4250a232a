#include "editor/editor_buffer.h"

#include <algorithm>
#include <map>
#include <vector>

namespace vextil::editor {

EditorBuffer::EditorBuffer(document::Document& document)
    : doc_(document) {}

EditorBuffer::~EditorBuffer() = default;

std::string EditorBuffer::text() const {
    return doc_.text().text();
}

textbuf::TextSnapshot EditorBuffer::snapshot() const {
    return doc_.text().snapshot();
}

text::DocumentFormat EditorBuffer::format() const {
    return doc_.format();
}

void EditorBuffer::setText(std::string_view bytes) {
    setText(bytes, format());
}

void EditorBuffer::setText(std::string_view bytes, text::DocumentFormat format) {
    adoptText(std::string(bytes), format);
}

void EditorBuffer::adoptText(std::string&& bytes, text::DocumentFormat format) {
    doc_.setFormat(format);
    doc_.text().setText(std::move(bytes));
    doc_.setCaret(0);
    doc_.revealCaret();
    // From here on, this text is the unmodified one.
    setModified(false);
}

int EditorBuffer::lineCount() const {
    return static_cast<int>(doc_.text().lineCount());
}

std::string EditorBuffer::lineBytes(int line) const {
    const textbuf::TextDocument& doc = doc_.text();
    if (line < 0 || line >= doc.lineCount())
        return {};
    const std::int64_t start = doc.lineStart(line);
    return doc.slice(start, doc.lineEnd(line) - start);
}

std::int64_t EditorBuffer::lineLength(int line) const {
    const textbuf::TextDocument& doc = doc_.text();
    if (line < 0 || line >= doc.lineCount())
        return 0;
    return doc.lineEnd(line) - doc.lineStart(line);
}

std::int64_t EditorBuffer::lineStartByte(int line) const {
    const textbuf::TextDocument& doc = doc_.text();
    if (line < 0 || line >= doc.lineCount())
        return doc.size();
    return doc.lineStart(line);
}

int EditorBuffer::lineOfByte(std::int64_t bytePos) const {
    const textbuf::TextDocument& doc = doc_.text();
    return static_cast<int>(doc.lineOf(std::clamp<std::int64_t>(bytePos, 0, doc.size())));
}

void EditorBuffer::replaceLines(std::span<const std::pair<int, std::string>> lines) {
    textbuf::TextDocument& doc = doc_.text();
    // One edit from the first listed line to the last, the lines between them rewritten as they
    // are: one undo step and one notice of the lines it touched.
    std::map<std::int64_t, std::string_view> fresh;
    for (const auto& [line, bytes] : lines) {
        if (line >= 0 && line < doc.lineCount())
            fresh.emplace(line, bytes);
    }
    if (fresh.empty())
        return;
    const std::int64_t first = fresh.begin()->first;
    const std::int64_t last = fresh.rbegin()->first;
    const std::int64_t start = doc.lineStart(first);
    const std::int64_t end = doc.lineEnd(last);
    std::string joined;
    for (std::int64_t line = first; line <= last; ++line) {
        const auto it = fresh.find(line);
        if (it != fresh.end()) {
            joined += it->second;
        } else {
            const std::int64_t from = doc.lineStart(line);
            joined += doc.slice(from, doc.lineEnd(line) - from);
        }
        if (line < last)
            joined += doc.slice(doc.lineEnd(line), doc.lineStart(line + 1) - doc.lineEnd(line));
    }
    doc.replace(start, end - start, joined);
}

void EditorBuffer::replaceLineRanges(std::span<const LineRange> ranges, bool joinPrevious) {
    textbuf::TextDocument& doc = doc_.text();
    std::vector<const LineRange*> order;
    for (const LineRange& r : ranges)
        order.push_back(&r);
    if (order.empty())
        return;
    std::sort(order.begin(), order.end(),
              [](const LineRange* a, const LineRange* b) { return a->first < b->first; });
    const std::int64_t lines = doc.lineCount();
    const std::string_view brk = doc.format().breakBytes();
    // One edit from the first run to the last, the lines between them copied as they are: one
    // notice of the lines it touched.
    auto startOf = [&](const LineRange* r) {
        return r->first >= lines ? doc.size() : doc.lineStart(r->first);
    };
    auto endOf = [&](const LineRange* r) {
        return r->first >= lines ? doc.size() : doc.lineEnd(r->first + std::max(1, r->count) - 1);
    };
    const std::int64_t start = startOf(order.front());
    std::int64_t at = start;
    std::string joined;
    for (const LineRange* r : order) {
        joined += doc.slice(at, startOf(r) - at);
        if (r->first >= lines)
            joined += brk; // appended as new lines behind the last
        joined += r->bytes;
        at = endOf(r);
    }
    doc.beginStep(joinPrevious);
    doc.replace(start, at - start, joined);
    doc.endStep();
}

void EditorBuffer::undo() {
    if (doc_.undo())
        doc_.revealCaret();
}

void EditorBuffer::redo() {
    if (doc_.redo())
        doc_.revealCaret();
}

void EditorBuffer::replaceText(std::string_view bytes) {
    textbuf::TextDocument& doc = doc_.text();
    // Only the part between what the old and new text share at their start and end is
    // replaced, so that views re-read just the lines that really changed.
    const std::int64_t head = doc.sharedHead(bytes);
    const std::int64_t shorter = std::min<std::int64_t>(doc.size(), std::ssize(bytes));
    const std::int64_t tail = doc.sharedTail(bytes, shorter - head);
    doc.replace(head, doc.size() - head - tail,
                bytes.substr(static_cast<std::size_t>(head),
                             bytes.size() - static_cast<std::size_t>(head + tail)));
    doc_.setCaret(0);
    doc_.revealCaret();
}

void EditorBuffer::replaceText(std::string_view bytes, text::DocumentFormat format) {
    if (format == doc_.format()) {
        replaceText(bytes);
        return;
    }
    doc_.replaceInFormat(bytes, format);
    doc_.setCaret(0);
    doc_.revealCaret();
}

std::int64_t EditorBuffer::size() const {
    return doc_.text().size();
}

std::int64_t EditorBuffer::selStart() const {
    return doc_.selectionStart();
}

void EditorBuffer::setSelStart(std::int64_t pos) {
    // A position between the CR and the LF of a pair stays in front of the pair.
    doc_.setCaret(std::clamp<std::int64_t>(pos, 0, size()));
}

std::int64_t EditorBuffer::caret() const {
    return doc_.position();
}

std::int64_t EditorBuffer::selLength() const {
    return doc_.selectionEnd() - doc_.selectionStart();
}

void EditorBuffer::setSelLength(std::int64_t length) {
    // The anchor stays at the start, so that the selection reads left to right.
    const textbuf::TextDocument& doc = doc_.text();
    const std::int64_t start = doc_.selectionStart();
    std::int64_t end = std::min(size(), start + std::max<std::int64_t>(0, length));
    // An end inside a UTF-8 character takes the whole character, so that every byte asked for
    // is selected; one between the CR and LF of a pair stays in front of the pair.
    const std::int64_t stop = doc.snapToStop(end);
    if (stop != end && !(doc.format().lineBreak == text::LineBreak::CrLf &&
                         doc.byteAt(end - 1) == '\r' && doc.byteAt(end) == '\n'))
        end = doc.nextPosition(stop);
    doc_.setSelection(start, end);
}

std::string EditorBuffer::selectedText() const {
    return doc_.selectedBytes();
}

void EditorBuffer::setSelectedText(std::string_view bytes) {
    doc_.replaceSelection(bytes);
    doc_.revealCaret();
}

bool EditorBuffer::insertAtSelection(std::string_view snippet) {
    if (!doc_.admitsEdit(0, static_cast<std::int64_t>(snippet.size()))) {
        doc_.refuseTooLarge();
        return false;
    }
    const std::int64_t start = doc_.selectionStart();
    const std::int64_t end = doc_.selectionEnd();
    // Inserting at the start keeps the selected text as it is instead of rewriting it.
    doc_.text().replace(start, 0, snippet);
    doc_.setCaret(end + static_cast<std::int64_t>(snippet.size()));
    doc_.revealCaret();
    return true;
}

std::uint64_t EditorBuffer::revision() const {
    return doc_.text().revision();
}

void EditorBuffer::focus() {
    doc_.requestFocus();
}

bool EditorBuffer::isModified() const {
    return doc_.text().isModified();
}

void EditorBuffer::setModified(bool modified) {
    doc_.setModified(modified);
}

} // namespace vextil::editor
