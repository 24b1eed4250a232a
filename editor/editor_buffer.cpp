#include "editor/editor_buffer.h"

#include "textview/text_view.h"

#include <algorithm>

namespace vextil {

std::string EditorBuffer::text() const {
    return box_.document()->text();
}

void EditorBuffer::setText(std::string_view bytes) {
    box_.document()->setText(bytes);
    box_.setCaret(0);
    box_.ensureCaretVisible();
}

void EditorBuffer::replaceText(std::string_view bytes) {
    textbuf::TextDocument& doc = *box_.document();
    doc.replace(0, doc.size(), bytes);
    box_.setCaret(0);
    box_.ensureCaretVisible();
}

std::int64_t EditorBuffer::size() const {
    return box_.document()->size();
}

std::int64_t EditorBuffer::selStart() const {
    return box_.selectionStart();
}

void EditorBuffer::setSelStart(std::int64_t pos) {
    // A position between the CR and the LF of a pair stays in front of the pair.
    box_.setCaret(std::clamp<std::int64_t>(pos, 0, size()));
}

std::int64_t EditorBuffer::selLength() const {
    return box_.selectionEnd() - box_.selectionStart();
}

void EditorBuffer::setSelLength(std::int64_t length) {
    // The anchor stays at the start, so that the selection reads left to right.
    const std::int64_t start = box_.selectionStart();
    box_.setSelection(start, std::min(size(), start + std::max<std::int64_t>(0, length)));
}

std::string EditorBuffer::selectedText() const {
    return box_.selectedBytes();
}

void EditorBuffer::setSelectedText(std::string_view bytes) {
    box_.replaceSelection(bytes);
}

void EditorBuffer::insertAtSelection(std::string_view snippet) {
    const std::int64_t start = box_.selectionStart();
    const std::int64_t end = box_.selectionEnd();
    // Inserting at the start keeps the selected text as it is instead of rewriting it.
    box_.document()->replace(start, 0, snippet);
    box_.setCaret(end + static_cast<std::int64_t>(snippet.size()));
    box_.ensureCaretVisible();
}

void EditorBuffer::focus() {
    box_.setFocus(Qt::OtherFocusReason);
}

} // namespace vextil
