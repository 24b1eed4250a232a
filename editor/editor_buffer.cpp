#include "editor/editor_buffer.h"

#include "editor/byte_text_edit.h"
#include "editor/display_glyphs.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace vextil {

std::string EditorBuffer::text() const {
    // toPlainText() turns the no-break space into a plain one; the raw text keeps it.
    return glyphs::toBytes(box_.document()->toRawText());
}

void EditorBuffer::setText(std::string_view bytes) {
    box_.setPlainText(glyphs::fromBytes(bytes));
}

void EditorBuffer::replaceText(std::string_view bytes) {
    QTextCursor c(box_.document());
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.insertText(glyphs::fromBytes(bytes));
    c.endEditBlock();
    c.setPosition(0);
    box_.setTextCursor(c);
}

std::int64_t EditorBuffer::size() const {
    const QTextDocument* doc = box_.document();
    // characterCount() includes the final paragraph separator; every other one is CR LF.
    return doc->characterCount() - 1 + (doc->blockCount() - 1);
}

std::int64_t EditorBuffer::bytePos(int pos) const {
    const QTextBlock block = box_.document()->findBlock(pos);
    return static_cast<std::int64_t>(pos) + std::max(0, block.blockNumber());
}

int EditorBuffer::boxPos(std::int64_t byte) const {
    const QTextDocument* doc = box_.document();
    if (byte <= 0)
        return 0;
    // The last block whose first byte is at or before the position.
    int lo = 0;
    int hi = doc->blockCount() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        const QTextBlock b = doc->findBlockByNumber(mid);
        if (static_cast<std::int64_t>(b.position()) + mid <= byte)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(lo);
    const std::int64_t offset = byte - (static_cast<std::int64_t>(block.position()) + lo);
    // A position between the CR and the LF of a pair stays in front of the pair.
    return block.position() + static_cast<int>(std::min<std::int64_t>(offset, block.length() - 1));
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
    c.setPosition(boxPos(end), QTextCursor::KeepAnchor);
    box_.setTextCursor(c);
}

std::string EditorBuffer::selectedText() const {
    return glyphs::toBytes(box_.textCursor().selection().toRawText());
}

void EditorBuffer::setSelectedText(std::string_view bytes) {
    QTextCursor c = box_.textCursor();
    c.beginEditBlock();
    c.insertText(glyphs::fromBytes(bytes));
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
    const QString shown = glyphs::fromBytes(snippet);
    c.insertText(shown);
    c.endEditBlock();
    c.setPosition(end + static_cast<int>(shown.size()));
    box_.setTextCursor(c);
}

void EditorBuffer::focus() {
    box_.setFocus(Qt::OtherFocusReason);
}

} // namespace vextil
