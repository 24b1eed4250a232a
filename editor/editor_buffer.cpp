#include "editor/editor_buffer.h"

#include "editor/byte_text_edit.h"
#include "editor/display_glyphs.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <memory>

namespace vextil {

EditorBuffer::EditorBuffer(ByteTextEdit& box)
    : box_(box) {}

EditorBuffer::~EditorBuffer() = default;

std::string EditorBuffer::text() const {
    return box_.bytesBetween(0, box_.document()->characterCount() - 1);
}

DocumentFormat EditorBuffer::format() const {
    return box_.format();
}

void EditorBuffer::setText(std::string_view bytes) {
    setText(bytes, box_.format());
}

void EditorBuffer::setText(std::string_view bytes, DocumentFormat format) {
    box_.setDocument(bytes, format);
    // Also where the box's undo history had a clean state of its own: from here on, this text
    // is the clean one. The box does not always say so when its history is cleared.
    setModified(false);
}

void EditorBuffer::replaceText(std::string_view bytes) {
    QTextCursor c(box_.document());
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    box_.insertBytes(c, bytes);
    c.endEditBlock();
    c.setPosition(0);
    box_.setTextCursor(c);
}

void EditorBuffer::replaceText(std::string_view bytes, DocumentFormat format) {
    box_.reformat(bytes, format);
}

std::int64_t EditorBuffer::size() const {
    return box_.byteSize();
}

std::int64_t EditorBuffer::bytePos(int pos) const {
    return box_.bytePosition(pos);
}

int EditorBuffer::boxPos(std::int64_t byte) const {
    return box_.boxPosition(byte);
}

std::int64_t EditorBuffer::selStart() const {
    return bytePos(box_.textCursor().selectionStart());
}

void EditorBuffer::setSelStart(std::int64_t pos) {
    QTextCursor c = box_.textCursor();
    c.setPosition(boxPos(pos));
    box_.setTextCursor(c);
}

std::int64_t EditorBuffer::selLength() const {
    const QTextCursor c = box_.textCursor();
    return bytePos(c.selectionEnd()) - bytePos(c.selectionStart());
}

void EditorBuffer::setSelLength(std::int64_t length) {
    QTextCursor c = box_.textCursor();
    const int start = c.selectionStart();
    const std::int64_t end = bytePos(start) + std::max<std::int64_t>(0, length);
    // The caret goes to the start, as a selection made from the left would have it at the end;
    // keep the anchor at the start so the selection reads left to right.
    c.setPosition(start);
    int endPos = boxPos(end);
    // An end inside a UTF-8 character takes the whole character, so that every byte asked for
    // is selected.
    const QTextBlock block = box_.document()->findBlock(endPos);
    if (bytePos(endPos) < end && endPos < block.position() + block.length() - 1)
        endPos += box_.document()->characterAt(endPos).isHighSurrogate() ? 2 : 1;
    c.setPosition(endPos, QTextCursor::KeepAnchor);
    box_.setTextCursor(c);
}

std::string EditorBuffer::selectedText() const {
    const QTextCursor c = box_.textCursor();
    return box_.bytesBetween(c.selectionStart(), c.selectionEnd());
}

void EditorBuffer::setSelectedText(std::string_view bytes) {
    QTextCursor c = box_.textCursor();
    c.beginEditBlock();
    box_.insertBytes(c, bytes);
    c.endEditBlock();
    box_.setTextCursor(c);
}

void EditorBuffer::insertAtSelection(std::string_view snippet) {
    QTextCursor c = box_.textCursor();
    const int start = c.selectionStart();
    const int end = c.selectionEnd();
    // Inserting at the start keeps the selected text as it is instead of rewriting it.
    c.beginEditBlock();
    c.setPosition(start);
    box_.insertBytes(c, snippet);
    const int added = c.position() - start;
    c.endEditBlock();
    c.setPosition(end + added);
    box_.setTextCursor(c);
}

void EditorBuffer::onFormatChanged(std::function<void(DocumentFormat)> handler) {
    formatWatcher_ = std::make_unique<QObject>();
    if (handler)
        QObject::connect(&box_, &ByteTextEdit::formatChanged, formatWatcher_.get(),
                         std::move(handler));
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
    QTextDocument* doc = box_.document();
    handler_ = std::make_shared<std::function<void(bool)>>(std::move(handler));
    QObject::connect(doc, &QTextDocument::contentsChanged, watcher_.get(),
                     [doc, h = handler_] { (*h)(doc->isModified()); });
    QObject::connect(doc, &QTextDocument::modificationChanged, watcher_.get(),
                     [h = handler_](bool modified) { (*h)(modified); });
}

} // namespace vextil
