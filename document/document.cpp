/*
 * Keeps a caret and its anchor in step with a text buffer and passes the buffer's notices on to
 * the views. Every change of the bytes arrives in follow(), which moves both positions, updates
 * the run-on codes and only then emits changed(). Commands that place the caret themselves
 * (replaceRange, undo, redo) edit the buffer first and end in setCaret(), so their positions count
 * in the new text.
 */
#include "document/document.h"

#include "document/capacity.h"
#include "document/run_on_tracker.h"

namespace vextil::document {

Document::Document(QObject* parent)
    : QObject(parent)
    , runOns_(std::make_unique<RunOnTracker>(*this)) {
    // Connected first, so that every other listener of the bytes finds the caret moved along.
    connect(&text_, &textbuf::TextDocument::changed, this, &Document::follow);
    connect(&text_, &textbuf::TextDocument::formatChanged, this, &Document::formatChanged);
    connect(&text_, &textbuf::TextDocument::modificationChanged, this,
            &Document::modificationChanged);
}

// Defined here because the header only forward-declares RunOnTracker, and unique_ptr needs the
// complete type to delete it.
Document::~Document() = default;

text::DocumentFormat Document::format() const {
    return text_.format();
}

void Document::setFormat(text::DocumentFormat format) {
    text_.setFormat(format);
}

void Document::replaceInFormat(std::string_view bytes, text::DocumentFormat format) {
    text_.replaceInFormat(bytes, format);
}

void Document::follow(const textbuf::Change& c) {
    // Edits from anywhere (undo, a window's command) carry the caret along.
    auto follow = [&c](std::int64_t p) {
        // Replacing 3 bytes at 10 by 5 takes a caret at 13 to 15, while one at 12 falls back to
        // 10. With nothing removed, a caret right at 10 moves behind the insertion.
        if (p >= c.position + c.removed)
            return p - c.removed + c.added;
        return p > c.position ? c.position : p;
    };
    const std::int64_t oldPos = pos_;
    // The shifted position may now fall inside a character or a CR LF pair, so it is snapped
    // against the changed text.
    anchor_ = text_.snapToStop(follow(anchor_));
    pos_ = text_.snapToStop(follow(pos_));
    runOns_->changed(c);
    Q_EMIT changed(c);
    if (pos_ != oldPos) {
        Q_EMIT caretFollowed();
        Q_EMIT selectionChanged();
    }
}

void Document::setSelection(std::int64_t anchor, std::int64_t position) {
    const std::int64_t oldStart = selectionStart();
    const std::int64_t oldEnd = selectionEnd();
    const std::int64_t oldPos = pos_;
    anchor_ = text_.snapToStop(anchor);
    pos_ = text_.snapToStop(position);
    // The next typing after a caret move starts an undo step of its own.
    if (oldPos != pos_)
        text_.closeTypingStep();
    // Sent even when nothing moved; selectionChanged below needs a real difference.
    Q_EMIT selectionSet(oldStart, oldEnd, oldPos);
    if (oldPos != pos_ || oldStart != selectionStart() || oldEnd != selectionEnd())
        Q_EMIT selectionChanged();
}

std::string Document::selectedBytes() const {
    return text_.slice(selectionStart(), selectionEnd() - selectionStart());
}

void Document::replaceRange(std::int64_t from, std::int64_t to, std::string_view bytes,
                            textbuf::EditKind kind) {
    const std::int64_t start = std::min(from, to);
    // Typing 2 bytes at caret 10 has follow() move it to 12, so setCaret(12) sees no move and does
    // not close the typing step.
    text_.replace(start, std::max(from, to) - start, bytes, kind);
    // The caret already followed the edit, so a typing step stays open.
    setCaret(start + static_cast<std::int64_t>(bytes.size()));
}

bool Document::undo() {
    // A negative position means there was no step, and the caret stays put.
    const std::int64_t at = text_.undo();
    if (at < 0)
        return false;
    setCaret(at);
    return true;
}

bool Document::redo() {
    const std::int64_t at = text_.redo();
    if (at < 0)
        return false;
    setCaret(at);
    return true;
}

bool Document::admitsEdit(std::int64_t removed, std::int64_t added) const {
    const std::int64_t before = text_.size();
    return capacity::admitsEdit(before, before - removed + added);
}

} // namespace vextil::document
