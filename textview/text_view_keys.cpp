/*
 * Turns key presses into caret moves, edits and typed text. Before a press arrives, event()
 * settles whether the key belongs to a window command or to the view; keyPressEvent then tries
 * moves, edits and typing in that order and stops at the first that takes the key. A move is
 * worked out by moved() and carried out by moveTo(), which share desiredColumn_, the column that
 * vertical moves aim for, with -1 for none.
 */
#include "textview/text_view.h"

#include "textbuf/shown_text.h"

#include <QAction>
#include <QKeyEvent>
#include <QScrollBar>

#include <array>
#include <utility>

namespace vextil::textview {

namespace {

struct MoveKey {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    // Cast to Move in handleMove, so each number in the table must equal the enumerator meant for
    // its keys.
    int op;
};

// The platform's keys for each caret move, without and with Shift.
const std::array<MoveKey, 12>& moveKeys() {
    using K = QKeySequence;
    static const std::array<MoveKey, 12> keys = {{
        {K::MoveToNextChar, K::SelectNextChar, 0},
        {K::MoveToPreviousChar, K::SelectPreviousChar, 1},
        {K::MoveToNextWord, K::SelectNextWord, 2},
        {K::MoveToPreviousWord, K::SelectPreviousWord, 3},
        {K::MoveToNextLine, K::SelectNextLine, 4},
        {K::MoveToPreviousLine, K::SelectPreviousLine, 5},
        {K::MoveToStartOfLine, K::SelectStartOfLine, 6},
        {K::MoveToEndOfLine, K::SelectEndOfLine, 7},
        {K::MoveToStartOfDocument, K::SelectStartOfDocument, 8},
        {K::MoveToEndOfDocument, K::SelectEndOfDocument, 9},
        {K::MoveToNextPage, K::SelectNextPage, 10},
        {K::MoveToPreviousPage, K::SelectPreviousPage, 11},
    }};
    return keys;
}

// A word move or a double click crosses at most this many characters at once, so that a key
// press costs no more than that in a line of millions.
constexpr int kWordScan = 4096;

// Looks at whole code points, so a character made of two surrogates counts as one. Enter, Tab and
// Backspace carry control characters, which are not printable, and so are left to handleEdit.
bool typesText(const QKeyEvent* e) {
    const QList<uint> t = e->text().toUcs4();
    return !t.isEmpty() && QChar::isPrint(t.front()) &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

// Whether one of the window's enabled commands has the key: it then goes to that command, also
// where a desktop binds it to line editing in a text box (Ctrl+K, Ctrl+U and the like).
bool TextView::windowHasShortcut(const QKeyEvent* k) const {
    const QKeySequence pressed(k->keyCombination());
    // Searches the window's children at any depth, and compares the key together with its
    // modifiers.
    for (const QAction* a : window()->findChildren<QAction*>()) {
        if (a->isEnabled() && a->shortcuts().contains(pressed))
            return true;
    }
    return false;
}

// Qt sends ShortcutOverride before it tries shortcuts. Accepting it makes the key arrive as an
// ordinary key press; ignoring it lets a shortcut take it.
bool TextView::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride) {
        // The keys the view handles itself win over the window's shortcuts.
        auto* k = static_cast<QKeyEvent*>(e);
        // This comes before the view's own keys, so an enabled window command wins even over a key
        // listed below.
        if (windowHasShortcut(k)) {
            e->ignore();
            return false;
        }
        bool own = typesText(k) || k->matches(QKeySequence::Copy) ||
                   k->matches(QKeySequence::SelectAll) || k->key() == Qt::Key_Backspace ||
                   k->key() == Qt::Key_Delete;
        // A read-only view doesn't claim the editing keys here, as handleEdit would refuse them.
        if (!readOnly_) {
            for (auto key :
                 {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Cut, QKeySequence::Paste,
                  QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord})
                own = own || k->matches(key);
        }
        for (const MoveKey& m : moveKeys())
            own = own || k->matches(m.move) || k->matches(m.select);
        if (own) {
            e->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void TextView::keyPressEvent(QKeyEvent* e) {
    // Moves, select all and copy also work in a read-only view. handleEdit checks readOnly_
    // itself, while typing is held back here. A key nobody takes is ignored, so that Qt offers it
    // to the parent.
    if (handleMove(e) || handleEdit(e) || (!readOnly_ && handleTyping(e))) {
        e->accept();
        return;
    }
    e->ignore();
}

bool TextView::handleMove(QKeyEvent* e) {
    for (const MoveKey& m : moveKeys()) {
        const bool select = e->matches(m.select);
        if (!select && !e->matches(m.move))
            continue;
        const auto move = static_cast<Move>(m.op);
        const bool vertical = move == Move::NextLine || move == Move::PreviousLine ||
                              move == Move::NextPage || move == Move::PreviousPage;
        std::int64_t target;
        // A plain left or right move with a selection only drops it: with 3 to 7 selected, next
        // goes to 7 and previous to 3.
        if (!select && hasSelection() && (move == Move::NextChar || move == Move::PreviousChar))
            target = move == Move::NextChar ? selectionEnd() : selectionStart();
        else
            target = moved(position(), move, select);
        // Read after moved(), which fills the column in, and before moveTo(), which forgets it.
        // Putting it back lets a caret from column 20 cross a line of 5 characters and return to
        // column 20 on a longer one.
        const std::int64_t keepColumn = desiredColumn_;
        moveTo(target, select);
        if (vertical)
            desiredColumn_ = keepColumn;
        return true;
    }
    if (e->matches(QKeySequence::SelectAll)) {
        selectAll();
        return true;
    }
    if (e->matches(QKeySequence::Copy)) {
        copy();
        return true;
    }
    return false;
}

bool TextView::handleEdit(QKeyEvent* e) {
    if (readOnly_)
        return false;
    using K = QKeySequence;
    // These stand before the plain key checks below, so a platform that binds Shift+Delete to cut
    // gets a cut.
    const std::pair<K::StandardKey, void (TextView::*)()> commands[] = {
        {K::Undo, &TextView::undo},
        {K::Redo, &TextView::redo},
        {K::Cut, &TextView::cut},
        {K::Paste, &TextView::paste}};
    for (const auto& [key, slot] : commands) {
        if (e->matches(key)) {
            (this->*slot)();
            return true;
        }
    }
    if (e->matches(K::DeleteEndOfLine)) {
        // To the end of the line, or the break itself when the caret stands at the end.
        const std::int64_t pos = position();
        const std::int64_t end = doc_.lineEnd(doc_.lineOf(pos));
        if (hasSelection())
            replaceSelection({});
        else
            replaceRange(pos, pos == end ? doc_.nextPosition(pos) : end, {},
                         textbuf::EditKind::Step);
        return true;
    }
    if (e->matches(K::DeleteStartOfWord) || e->matches(K::DeleteEndOfWord)) {
        e->matches(K::DeleteStartOfWord) ? eraseBackward(true) : eraseForward(true);
        return true;
    }
    // The keypad flag is dropped so that keys on the keypad act like the others.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::KeypadModifier);
    // Shift is let through, so Shift+Backspace erases like Backspace.
    if (e->key() == Qt::Key_Backspace && (mods & ~Qt::ShiftModifier) == 0) {
        eraseBackward(false);
        return true;
    }
    if (e->matches(K::Delete) || (e->key() == Qt::Key_Delete && mods == Qt::NoModifier)) {
        eraseForward(false);
        return true;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (mods & ~Qt::ShiftModifier) == 0) {
        // The break is taken from the document's format, so Enter writes the kind the document
        // uses.
        insertTyped(doc_.format().breakBytes());
        return true;
    }
    if (e->key() == Qt::Key_Tab && mods == Qt::NoModifier) {
        insertTyped("\t");
        return true;
    }
    return false;
}

bool TextView::handleTyping(QKeyEvent* e) {
    if (!typesText(e))
        return false;
    insertTyped(textbuf::bytesFromOutside(e->text(), doc_.format()));
    return true;
}

// Typing, Enter, Tab and input methods all insert through here. admitEdit is told how many bytes
// go and how many come; if it refuses, the document and the composed text stay as they are.
void TextView::insertTyped(std::string_view bytes) {
    if (!admitEdit(selectionBytes(), static_cast<std::int64_t>(bytes.size())))
        return;
    if (!preedit_.isEmpty()) {
        preedit_.clear();
        viewport()->update();
    }
    // Typing over a selection starts a run of its own, which the typing after it joins.
    replaceSelection(bytes, textbuf::EditKind::Typing);
}

void TextView::eraseBackward(bool word) {
    const textbuf::EditKind kind = word ? textbuf::EditKind::Step : textbuf::EditKind::Erasing;
    if (hasSelection()) {
        replaceSelection({}, kind);
        return;
    }
    const std::int64_t pos = position();
    const std::int64_t from = word ? wordStart(pos) : doc_.previousPosition(pos);
    // With nothing before the caret both positions are equal, and no empty edit is made.
    if (from != pos)
        replaceRange(from, pos, {}, kind);
}

void TextView::eraseForward(bool word) {
    const textbuf::EditKind kind = word ? textbuf::EditKind::Step : textbuf::EditKind::Erasing;
    if (hasSelection()) {
        replaceSelection({}, kind);
        return;
    }
    const std::int64_t pos = position();
    const std::int64_t to = word ? wordEnd(pos) : doc_.nextPosition(pos);
    if (to != pos)
        replaceRange(pos, to, {}, kind);
}

void TextView::moveTo(std::int64_t pos, bool select) {
    // Without select the anchor goes along with the caret, which drops the selection.
    setSelection(select ? anchor() : pos, pos);
    desiredColumn_ = -1;
    ensureCaretVisible();
}

// Works out the target without moving the caret, but is not free of effects: it fills in
// desiredColumn_ and page moves scroll the view.
std::int64_t TextView::moved(std::int64_t from, Move move, bool select) {
    const std::int64_t line = doc_.lineOf(from);
    // Filled only when empty, so a row of vertical moves keeps the column of the first one.
    if (desiredColumn_ < 0)
        desiredColumn_ = doc_.columnOf(from);
    auto toLine = [&](std::int64_t l) {
        l = std::clamp<std::int64_t>(l, 0, doc_.lineCount() - 1);
        return doc_.positionAt(l, desiredColumn_);
    };
    const int page = visibleLines();
    switch (move) {
    case Move::NextChar:
        return doc_.nextPosition(from);
    case Move::PreviousChar:
        return doc_.previousPosition(from);
    case Move::NextWord:
        return wordEnd(from);
    case Move::PreviousWord:
        return wordStart(from);
    case Move::NextLine: // on the last line only Shift+Down goes on, to the end
        return line + 1 < doc_.lineCount() ? toLine(line + 1) : select ? doc_.size() : from;
    case Move::PreviousLine:
        return line > 0 ? toLine(line - 1) : from;
    case Move::StartOfLine:
        return doc_.lineStart(line);
    case Move::EndOfLine:
        return doc_.lineEnd(line);
    case Move::StartOfDocument:
        return 0;
    case Move::EndOfDocument:
        return doc_.size();
    case Move::NextPage:
        // The view scrolls by the same page as the caret; the scroll bar keeps its value within
        // its range.
        verticalScrollBar()->setValue(verticalScrollBar()->value() + page);
        return toLine(line + page);
    case Move::PreviousPage:
        verticalScrollBar()->setValue(verticalScrollBar()->value() - page);
        return toLine(line - page);
    }
    return from;
}

// 0 for spaces and line breaks, 1 for letters, digits and '_', 2 for anything else.
int TextView::charClass(std::int64_t pos) const {
    // A character must start at pos, so callers check first that pos is before the end of the
    // document.
    const std::int64_t next = doc_.nextPosition(pos);
    const char32_t c = textbuf::characterOf(doc_.slice(pos, next - pos), doc_.format().encoding);
    // 0xA0 is the no-break space, which counts as a space here.
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t' || c == 0xA0)
        return 0;
    const QString s = QString::fromUcs4(&c, 1);
    return (s.at(0).isLetterOrNumber() || c == '_') ? 1 : 2;
}

// Behind the word at pos and the spaces after it: where Ctrl+Right goes.
std::int64_t TextView::wordEnd(std::int64_t pos) const {
    const std::int64_t size = doc_.size();
    if (pos >= size)
        return size;
    // One count serves both loops, so kWordScan limits the word and the spaces together. In "foo
    // bar", position 0 goes to 3 over the word and to 5 over the spaces; from 3, only the second
    // loop moves.
    int steps = 0;
    const int cls = charClass(pos);
    if (cls != 0) {
        while (pos < size && charClass(pos) == cls && ++steps < kWordScan)
            pos = doc_.nextPosition(pos);
    }
    while (pos < size && charClass(pos) == 0 && ++steps < kWordScan)
        pos = doc_.nextPosition(pos);
    return pos;
}

// The start of the word before pos, over the spaces in between: where Ctrl+Left goes.
std::int64_t TextView::wordStart(std::int64_t pos) const {
    int steps = 0;
    // Line breaks are in class 0 too, so this crosses into earlier lines. In "foo  bar", position
    // 5 goes back to 3 here and to 0 in the loop below.
    while (pos > 0 && charClass(doc_.previousPosition(pos)) == 0 && ++steps < kWordScan)
        pos = doc_.previousPosition(pos);
    // Only spaces lay before the caret, so there is no earlier character to take a class from.
    if (pos == 0)
        return 0;
    const int cls = charClass(doc_.previousPosition(pos));
    while (pos > 0 && charClass(doc_.previousPosition(pos)) == cls && ++steps < kWordScan)
        pos = doc_.previousPosition(pos);
    return pos;
}

} // namespace vextil::textview
