#include "editor/editor_buffer.h"

#include "textview/text_view.h"

#include <algorithm>
#include <memory>

namespace vextil {

EditorBuffer::EditorBuffer(TextView& box)
    : box_(box) {}

EditorBuffer::~EditorBuffer() = default;

std::string EditorBuffer::text() const {
    return box_.document()->text();
}

void EditorBuffer::setText(std::string_view bytes) {
    box_.document()->setText(bytes);
    box_.setCaret(0);
    box_.ensureCaretVisible();
    // From here on, this text is the unmodified one.
    setModified(false);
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

bool EditorBuffer::insertAtSelection(std::string_view snippet) {
    if (!box_.admitEdit(0, static_cast<std::int64_t>(snippet.size())))
        return false;
    const std::int64_t start = box_.selectionStart();
    const std::int64_t end = box_.selectionEnd();
    // Inserting at the start keeps the selected text as it is instead of rewriting it.
    box_.document()->replace(start, 0, snippet);
    box_.setCaret(end + static_cast<std::int64_t>(snippet.size()));
    box_.ensureCaretVisible();
    return true;
}

std::uint64_t EditorBuffer::revision() const {
    return box_.document()->revision();
}

void EditorBuffer::focus() {
    box_.setFocus(Qt::OtherFocusReason);
}

bool EditorBuffer::isModified() const {
    return box_.document()->isModified();
}

void EditorBuffer::setModified(bool modified) {
    box_.document()->setModified(modified);
    if (handler_)
        (*handler_)(modified);
}

void EditorBuffer::onChanged(std::function<void(bool modified)> handler) {
    watcher_ = std::make_unique<QObject>();
    handler_.reset();
    if (!handler)
        return;
    textbuf::TextDocument* doc = box_.document();
    handler_ = std::make_shared<std::function<void(bool)>>(std::move(handler));
    QObject::connect(doc, &textbuf::TextDocument::changed, watcher_.get(),
                     [doc, h = handler_] { (*h)(doc->isModified()); });
    QObject::connect(doc, &textbuf::TextDocument::modificationChanged, watcher_.get(),
                     [h = handler_](bool modified) { (*h)(modified); });
}

} // namespace vextil
