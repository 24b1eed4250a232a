#include "editor/editor_buffer.h"

#include "editor/box_text.h"
#include "editor/byte_text_edit.h"
#include "editor/display_glyphs.h"
#include "text/utf8.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <memory>
#include <vector>

namespace vextil {

namespace {

// How many bytes the two texts share at their start and at their end, each cut back to a
// boundary of whole characters that splits no CR LF pair in either text.
std::pair<std::size_t, std::size_t> sharedEnds(std::string_view a, std::string_view b,
                                               DocumentFormat format) {
    const std::size_t shorter = std::min(a.size(), b.size());
    const bool utf = format.encoding == Encoding::Utf8;
    const bool crlf = format.lineBreak == LineBreak::CrLf;
    auto splits = [&](std::string_view t, std::size_t at) {
        return at > 0 && at < t.size() &&
               ((utf && !utf8::startsChar(static_cast<std::uint8_t>(t[at]))) ||
                (crlf && t[at - 1] == '\r' && t[at] == '\n'));
    };
    std::size_t head = 0;
    while (head < shorter && a[head] == b[head])
        ++head;
    while (head > 0 && (splits(a, head) || splits(b, head)))
        --head;
    std::size_t tail = 0;
    while (tail < shorter - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    while (tail > 0 && (splits(a, a.size() - tail) || splits(b, b.size() - tail)))
        --tail;
    return {head, tail};
}

} // namespace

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
    QObject::connect(&box_, &ByteTextEdit::formatChanged, sig, &DocumentSignals::formatChanged);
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
    const QTextBlock b = box_.document()->findBlockByNumber(line);
    if (!b.isValid())
        return {};
    return box_.bytesBetween(b.position(), b.position() + b.length() - 1);
}

std::int64_t EditorBuffer::lineLength(int line) const {
    const QTextBlock b = box_.document()->findBlockByNumber(line);
    return b.isValid() ? glyphs::blockBytes(b, box_.format()) : 0;
}

std::int64_t EditorBuffer::lineStartByte(int line) const {
    const QTextBlock b = box_.document()->findBlockByNumber(line);
    return b.isValid() ? box_.blockStartByte(line) : size();
}

int EditorBuffer::lineOfByte(std::int64_t byte) const {
    const QTextDocument* doc = box_.document();
    // The last line whose first byte is at or before the position.
    int lo = 0;
    int hi = doc->blockCount() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (box_.blockStartByte(mid) <= byte)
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
        box_.insertBytes(c, bytes);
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
    // Only the part between what the old and new text share at their start and end is
    // replaced, so that views re-read just the lines that really changed. The shared parts end
    // on whole characters and line breaks, which the box can place exactly.
    const std::string now = text();
    const auto [head, tail] = sharedEnds(now, bytes, box_.format());
    QTextCursor c(box_.document());
    c.beginEditBlock();
    c.setPosition(box_.boxPosition(head));
    c.setPosition(box_.boxPosition(static_cast<std::int64_t>(now.size() - tail)),
                  QTextCursor::KeepAnchor);
    box_.insertBytes(c, std::string_view(bytes).substr(head, bytes.size() - head - tail));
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

bool EditorBuffer::insertAtSelection(std::string_view snippet) {
    if (!box_.admitEdit(0, static_cast<std::int64_t>(snippet.size())))
        return false;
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
    return true;
}

std::uint64_t EditorBuffer::revision() const {
    return static_cast<std::uint64_t>(box_.document()->revision());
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
