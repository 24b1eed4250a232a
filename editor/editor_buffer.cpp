#include "editor/editor_buffer.h"

#include "editor/byte_text_edit.h"
#include "editor/display_glyphs.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <memory>
#include <vector>

namespace vextil {

EditorBuffer::EditorBuffer(ByteTextEdit& box)
    : box_(box)
    , signals_(std::make_unique<DocumentSignals>()) {
    QTextDocument* doc = box_.document();
    blockCount_ = doc->blockCount();
    QObject::connect(doc, &QTextDocument::contentsChange, signals_.get(),
                     [this](int position, int, int added) { onContentsChange(position, added); });
    DocumentSignals* sig = signals_.get();
    QObject::connect(&box_, &QPlainTextEdit::cursorPositionChanged, sig,
                     &DocumentSignals::selectionChanged);
    QObject::connect(&box_, &QPlainTextEdit::selectionChanged, sig,
                     &DocumentSignals::selectionChanged);
}

EditorBuffer::~EditorBuffer() = default;

void EditorBuffer::onContentsChange(int position, int charsAdded) {
    const QTextDocument* doc = box_.document();
    // The removed characters are gone, so the removed lines are reckoned from the change in
    // the line count: the lines from the change's start to its end now replace them.
    const int last = doc->characterCount() - 1;
    const int first = doc->findBlock(std::clamp(position, 0, last)).blockNumber();
    const int end = doc->findBlock(std::clamp(position + charsAdded, 0, last)).blockNumber();
    const int added = std::max(first, end) - first + 1;
    const int count = doc->blockCount();
    const int removed = added - (count - blockCount_);
    blockCount_ = count;
    Q_EMIT signals_->linesChanged(first, removed, added);
}

int EditorBuffer::lineCount() const {
    return box_.document()->blockCount();
}

std::string EditorBuffer::lineBytes(int line) const {
    return glyphs::toBytes(box_.document()->findBlockByNumber(line).text());
}

std::int64_t EditorBuffer::lineLength(int line) const {
    const QTextBlock b = box_.document()->findBlockByNumber(line);
    return b.isValid() ? b.length() - 1 : 0;
}

std::int64_t EditorBuffer::lineStartByte(int line) const {
    const QTextBlock b = box_.document()->findBlockByNumber(line);
    return b.isValid() ? static_cast<std::int64_t>(b.position()) + line : size();
}

int EditorBuffer::lineOfByte(std::int64_t byte) const {
    const QTextDocument* doc = box_.document();
    // The last line whose first byte is at or before the position.
    int lo = 0;
    int hi = doc->blockCount() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (static_cast<std::int64_t>(doc->findBlockByNumber(mid).position()) + mid <= byte)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

void EditorBuffer::replaceLines(std::span<const std::pair<int, std::string>> lines) {
    QTextCursor c(box_.document());
    c.beginEditBlock();
    for (const auto& [line, bytes] : lines) {
        const QTextBlock b = box_.document()->findBlockByNumber(line);
        if (!b.isValid())
            continue;
        c.setPosition(b.position());
        c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
        c.insertText(glyphs::fromBytes(bytes));
    }
    c.endEditBlock();
}

void EditorBuffer::replaceLineRanges(std::span<const LineRange> ranges, bool joinPrevious) {
    QTextDocument* doc = box_.document();
    // From the last run to the first, so that the earlier runs' line numbers still hold.
    std::vector<const LineRange*> order;
    for (const LineRange& r : ranges)
        order.push_back(&r);
    std::sort(order.begin(), order.end(),
              [](const LineRange* a, const LineRange* b) { return a->first > b->first; });
    QTextCursor c(doc);
    if (joinPrevious)
        c.joinPreviousEditBlock();
    else
        c.beginEditBlock();
    for (const LineRange* r : order) {
        if (r->first >= doc->blockCount()) {
            c.movePosition(QTextCursor::End);
            c.insertText(QLatin1Char('\n') + glyphs::fromBytes(r->bytes));
            continue;
        }
        const QTextBlock b = doc->findBlockByNumber(r->first);
        const QTextBlock e = doc->findBlockByNumber(r->first + std::max(1, r->count) - 1);
        c.setPosition(b.position());
        c.setPosition(e.position() + e.length() - 1, QTextCursor::KeepAnchor);
        c.insertText(glyphs::fromBytes(r->bytes));
    }
    c.endEditBlock();
}

void EditorBuffer::undo() {
    box_.undo();
}

void EditorBuffer::redo() {
    box_.redo();
}

std::string EditorBuffer::text() const {
    // toPlainText() turns the no-break space into a plain one; the raw text keeps it.
    return glyphs::toBytes(box_.document()->toRawText());
}

void EditorBuffer::setText(std::string_view bytes) {
    box_.setPlainText(glyphs::fromBytes(bytes));
    // Also where the box's undo history had a clean state of its own: from here on, this text
    // is the clean one. The box does not always say so when its history is cleared.
    setModified(false);
}

void EditorBuffer::replaceText(std::string_view bytes) {
    // Only the part between what the old and new text share at their start and end is
    // replaced, so that views re-read just the lines that really changed.
    QString now = box_.document()->toRawText();
    now.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const QString next = glyphs::fromBytes(bytes);
    const qsizetype shorter = std::min(now.size(), next.size());
    qsizetype head = 0;
    while (head < shorter && now[head] == next[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && now[now.size() - 1 - tail] == next[next.size() - 1 - tail])
        ++tail;
    QTextCursor c(box_.document());
    c.beginEditBlock();
    c.setPosition(static_cast<int>(head));
    c.setPosition(static_cast<int>(now.size() - tail), QTextCursor::KeepAnchor);
    c.insertText(next.mid(head, next.size() - head - tail));
    c.endEditBlock();
    c.setPosition(0);
    box_.setTextCursor(c);
}

std::int64_t EditorBuffer::size() const {
    return box_.byteSize();
}

std::int64_t EditorBuffer::bytePos(int pos) const {
    const QTextBlock block = box_.document()->findBlock(pos);
    return static_cast<std::int64_t>(pos) + std::max(0, block.blockNumber());
}

int EditorBuffer::boxPos(std::int64_t byte) const {
    const QTextDocument* doc = box_.document();
    if (byte <= 0)
        return 0;
    const int lo = lineOfByte(byte);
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

std::int64_t EditorBuffer::caret() const {
    return bytePos(box_.textCursor().position());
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

bool EditorBuffer::insertAtSelection(std::string_view snippet) {
    if (!box_.admitEdit(0, static_cast<std::int64_t>(snippet.size())))
        return false;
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
    return true;
}

std::uint64_t EditorBuffer::revision() const {
    return static_cast<std::uint64_t>(box_.document()->revision());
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
