/*
 * Joins the chunked bytes, the undo history and the signals into one editable document. Public
 * edits first put in a change held back by someone, then go through apply, which alters the store,
 * raises the revision and reports the lines touched. Undo and redo replay recorded edits through
 * the same apply without recording them again. Position queries translate between bytes, lines and
 * columns using the store's counts, so their answers depend on the current format.
 */
#include "textbuf/text_document.h"

#include <algorithm>

namespace vextil::textbuf {

TextDocument::TextDocument(QObject* parent)
    : QObject(parent) {}

void TextDocument::settleNow() const {
    // Taken first: the write-in reads and edits the document, which must not start it again.
    const std::function<void()> writeIn = std::move(held_);
    // A moved-from std::function need not be empty, so without this line the reads inside writeIn
    // could start it again.
    held_ = nullptr;
    writeIn();
}

void TextDocument::setFormat(text::DocumentFormat format) {
    settleForEdit();
    applyFormat(format);
}

void TextDocument::applyFormat(text::DocumentFormat format) {
    if (format == store_.format())
        return;
    // The old line count has to be taken before the store counts its breaks the new way.
    const std::int64_t lines = lineCount();
    store_.setFormat(format);
    ++revision_;
    Q_EMIT changed(Change{0, size(), size(), 0, lines, lineCount()});
    Q_EMIT formatChanged();
}

void TextDocument::replaceInFormat(std::string_view bytes, text::DocumentFormat format) {
    settleForEdit();
    beginStep();
    // The format switch comes first within the step, so redo also switches before its edits, and
    // undo switches back after taking them out.
    history_.recordFormat(store_.format(), format);
    applyFormat(format);
    replace(0, size(), bytes);
    endStep();
}

std::string TextDocument::slice(std::int64_t pos, std::int64_t length) const {
    settle();
    return store_.slice(pos, length);
}

void TextDocument::modifiedSince(bool was) {
    if (was != isModified())
        Q_EMIT modificationChanged(isModified());
}

void TextDocument::setModified(bool modified) {
    settleForEdit();
    const bool was = isModified();
    modified ? history_.markUnclean() : history_.markClean();
    modifiedSince(was);
}

void TextDocument::setText(std::string_view bytes) {
    settleForEdit();
    newText(std::ssize(bytes), [&] { store_.assign(bytes); });
}

void TextDocument::adoptText(std::string&& bytes) {
    settleForEdit();
    newText(std::ssize(bytes), [&] { store_.adopt(std::move(bytes)); });
}

template <typename Take> void TextDocument::newText(std::int64_t added, Take take) {
    const bool was = isModified();
    // The old size and line count are gone once take() has run, while the new line count is known
    // only afterwards and is filled in then. The caller passes the added size because adopting
    // moves the string away.
    const Change change{0, size(), added, 0, lineCount(), 0};
    take();
    ++revision_;
    history_.clear();
    modifiedSince(was);
    Change done = change;
    done.linesAdded = lineCount();
    Q_EMIT changed(done);
    Q_EMIT undoRedoChanged();
}

std::int64_t TextDocument::lastLineTouched(std::int64_t pos) const {
    // An edit ending between a CR and its LF can destroy that break and join the next line on.
    // Putting x into the middle of the pair in a CR LF b turns two lines into one, so linesRemoved
    // must be 2 and linesAdded 1.
    const bool splitsPair = format().lineBreak == text::LineBreak::CrLf && pos > 0 &&
                            pos < size() && store_.at(pos - 1) == '\r' && store_.at(pos) == '\n';
    return lineOf(pos) + (splitsPair ? 1 : 0);
}

void TextDocument::apply(std::int64_t pos, std::int64_t length, std::string_view bytes) {
    Change c;
    c.position = pos;
    c.removed = length;
    c.added = static_cast<std::int64_t>(bytes.size());
    c.firstLine = lineOf(pos);
    // Measured on the old text, so it must come before the erase; linesAdded is measured the same
    // way on the new text.
    c.linesRemoved = lastLineTouched(pos + length) - c.firstLine + 1;
    store_.erase(pos, length);
    store_.insert(pos, bytes);
    ++revision_;
    c.linesAdded = lastLineTouched(pos + c.added) - c.firstLine + 1;
    Q_EMIT changed(c);
}

void TextDocument::replace(std::int64_t pos, std::int64_t length, std::string_view bytes,
                           EditKind kind) {
    settleForEdit();
    pos = std::clamp<std::int64_t>(pos, 0, size());
    // Limits the length to what is left after pos: in 10 bytes, pos 8 with length 5 removes 2.
    length = std::clamp<std::int64_t>(length, 0, size() - pos);
    if (length == 0 && bytes.empty())
        return;
    const bool could = canUndo();
    const bool couldRedo = canRedo();
    const bool was = isModified();
    // The removed bytes must be copied out before apply erases them.
    history_.record(Edit{pos, store_.slice(pos, length), std::string(bytes)}, kind);
    apply(pos, length, bytes);
    modifiedSince(was);
    // Typing on with undo already available and nothing to redo sends no signal.
    if (!could || couldRedo)
        Q_EMIT undoRedoChanged();
}

void TextDocument::endStep() {
    settleForEdit();
    const bool was = isModified();
    history_.endGroup();
    modifiedSince(was);
    Q_EMIT undoRedoChanged();
}

std::int64_t TextDocument::undo() {
    settleForEdit();
    if (!canUndo())
        return -1;
    const bool was = isModified();
    const UndoStep& step = history_.takeUndo();
    // Each position holds for the text its predecessors left, so the edits are taken back last to
    // first, with inserted and removed swapped. If "ab" at 3 had become "xyz", undo replaces three
    // bytes and returns 5, while redo returns 6.
    for (auto e = step.edits.rbegin(); e != step.edits.rend(); ++e)
        apply(e->pos, std::ssize(e->inserted), e->removed);
    if (step.switchesFormat)
        applyFormat(step.formatBefore);
    modifiedSince(was);
    Q_EMIT undoRedoChanged();
    if (step.edits.empty())
        return 0;
    const Edit& first = step.edits.front();
    return first.pos + std::ssize(first.removed);
}

std::int64_t TextDocument::redo() {
    settleForEdit();
    if (!canRedo())
        return -1;
    const bool was = isModified();
    const UndoStep& step = history_.takeRedo();
    if (step.switchesFormat)
        applyFormat(step.formatAfter);
    for (const Edit& e : step.edits)
        apply(e.pos, std::ssize(e.removed), e.inserted);
    modifiedSince(was);
    Q_EMIT undoRedoChanged();
    if (step.edits.empty())
        return 0;
    const Edit& last = step.edits.back();
    return last.pos + std::ssize(last.inserted);
}

std::int64_t TextDocument::lineStart(std::int64_t line) const {
    settle();
    // There is at least one line, so the range is never empty; a line number outside it gives the
    // first or last line's start.
    return store_.afterBreak(std::clamp<std::int64_t>(line, 0, lineCount() - 1));
}

std::int64_t TextDocument::lineEnd(std::int64_t line) const {
    settle();
    if (line + 1 >= lineCount())
        return size();
    return lineStart(line + 1) - format().breakLength();
}

std::int64_t TextDocument::lineOf(std::int64_t pos) const {
    settle();
    return store_.before(ChunkStore::Breaks, pos);
}

std::int64_t TextDocument::columnOf(std::int64_t pos) const {
    settle();
    const std::int64_t start = lineStart(lineOf(pos));
    if (format().encoding == text::Encoding::Cp1252)
        return pos - start;
    return store_.before(ChunkStore::Chars, pos) - store_.before(ChunkStore::Chars, start);
}

std::int64_t TextDocument::positionAt(std::int64_t line, std::int64_t column) const {
    settle();
    const std::int64_t start = lineStart(line);
    const std::int64_t end = lineEnd(line);
    column = std::max<std::int64_t>(0, column);
    if (format().encoding == text::Encoding::Cp1252)
        return std::min(start + column, end);
    const std::int64_t first = store_.before(ChunkStore::Chars, start);
    // A column past the line's end would find a character in a later line, so the result is held
    // at this line's end.
    return std::min(store_.find(ChunkStore::Chars, first + column), end);
}

std::int64_t TextDocument::lineColumns(std::int64_t line) const {
    settle();
    return columnOf(lineEnd(line));
}

std::int64_t TextDocument::nextPosition(std::int64_t pos) const {
    settle();
    const std::int64_t n = size();
    if (pos >= n)
        return n;
    // For a CR LF pair this step reaches the LF and the next one passes it, so from 1 in a CR LF b
    // the result is 3.
    if (format().lineBreak == text::LineBreak::CrLf && store_.at(pos) == '\r' && pos + 1 < n &&
        store_.at(pos + 1) == '\n')
        ++pos;
    ++pos;
    while (pos < n && !format().startsCharacter(store_.at(pos)))
        ++pos;
    return pos;
}

std::int64_t TextDocument::previousPosition(std::int64_t pos) const {
    settle();
    if (pos <= 0)
        return 0;
    pos = std::min(pos, size());
    --pos;
    while (pos > 0 && !format().startsCharacter(store_.at(pos)))
        --pos;
    // Checked only after reaching a character's start, so that landing on the LF of a pair moves
    // on to its CR.
    if (format().lineBreak == text::LineBreak::CrLf && pos > 0 && store_.at(pos) == '\n' &&
        store_.at(pos - 1) == '\r')
        --pos;
    return pos;
}

std::int64_t TextDocument::snapToStop(std::int64_t pos) const {
    settle();
    pos = std::clamp<std::int64_t>(pos, 0, size());
    if (pos == 0 || pos == size())
        return pos;
    // A stop is a position that one step back and one forward lead to again. Position 2 in a CR LF
    // b goes back to 1 and forward to 3, so it snaps to 1.
    return nextPosition(previousPosition(pos)) == pos ? pos : previousPosition(pos);
}

} // namespace vextil::textbuf
