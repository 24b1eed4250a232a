#pragma once

#include "text/document_format.h"
#include "textbuf/chunk_store.h"
#include "textbuf/undo_history.h"

#include <QObject>

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vextil::textbuf {

// What an edit did, for those who keep something per line: the lines firstLine ..
// firstLine + linesRemoved - 1 of the document before it became the lines firstLine ..
// firstLine + linesAdded - 1 after it; `removed` bytes at `position` became `added` bytes.
struct Change {
    std::int64_t position = 0;
    std::int64_t removed = 0;
    std::int64_t added = 0;
    std::int64_t firstLine = 0;
    std::int64_t linesRemoved = 0;
    std::int64_t linesAdded = 0;
    friend bool operator==(const Change&, const Change&) = default;
};

// A document of bytes with its lines and characters, undo and redo, and a signal after every
// change. Lines and columns are found from positions and back in the logarithm of the
// document; no edit costs more than a few KiB of bytes plus that logarithm.
class TextDocument : public QObject {
    Q_OBJECT
public:
    explicit TextDocument(QObject* parent = nullptr);

    text::DocumentFormat format() const {
        settle();
        return store_.format();
    }
    // Reads the same bytes the new way: lines and columns change, the bytes and undo stay.
    void setFormat(text::DocumentFormat format);

    std::int64_t size() const {
        settle();
        return store_.size();
    }
    // A number that changes with every change of the text, and only then.
    std::uint64_t revision() const {
        settle();
        return revision_;
    }
    std::string text() const {
        settle();
        return store_.text();
    }
    // The text as it is now, without copying it (see TextSnapshot).
    TextSnapshot snapshot() const {
        settle();
        return store_.snapshot();
    }
    std::string slice(std::int64_t pos, std::int64_t length) const;
    std::uint8_t byteAt(std::int64_t pos) const {
        settle();
        return store_.at(pos);
    }

    // A new document: undo starts afresh.
    void setText(std::string_view bytes);
    // The same, keeping the given bytes instead of copying them: taken only for a string
    // handed over as an rvalue, so that literals and {} still go the other way.
    template <typename S>
    requires std::same_as<S, std::string>
    void setText(S&& bytes) { adoptText(std::move(bytes)); }
    // The whole text replaced by bytes read in another format, as one undo step that takes the
    // format back too.
    void replaceInFormat(std::string_view bytes, text::DocumentFormat format);
    // How many bytes at the start, and at the end (at most `limit`), the document shares with
    // the given ones: what a replacement of the whole text can leave in place.
    std::int64_t sharedHead(std::string_view bytes) const {
        settle();
        return store_.sharedHead(bytes);
    }
    std::int64_t sharedTail(std::string_view bytes, std::int64_t limit) const {
        settle();
        return store_.sharedTail(bytes, limit);
    }
    // The one edit: `length` bytes at `pos` become `bytes`, recorded for undo as `kind` says.
    void replace(std::int64_t pos, std::int64_t length, std::string_view bytes,
                 EditKind kind = EditKind::Step);

    std::int64_t lineCount() const {
        settle();
        return store_.total(ChunkStore::Breaks) + 1;
    }
    // Qt's text documents call their lines blocks; the same count.
    std::int64_t blockCount() const { return lineCount(); }
    std::int64_t lineStart(std::int64_t line) const;
    // Where the line's break begins (or the document ends).
    std::int64_t lineEnd(std::int64_t line) const;
    std::int64_t lineOf(std::int64_t pos) const;
    std::int64_t columnOf(std::int64_t pos) const;
    // The position of a column in a line, at the line's end when the line is shorter.
    std::int64_t positionAt(std::int64_t line, std::int64_t column) const;
    std::int64_t lineColumns(std::int64_t line) const;
    std::int64_t widestLine() const {
        settle();
        return store_.widestLine();
    }

    // Caret stops: never inside a character or inside a CR LF break.
    std::int64_t nextPosition(std::int64_t pos) const;
    std::int64_t previousPosition(std::int64_t pos) const;
    std::int64_t snapToStop(std::int64_t pos) const;

    // Positions in the shown text as a string (UTF-16, each line break one unit).
    std::int64_t textLength() const {
        settle();
        return store_.total(ChunkStore::Units);
    }
    std::int64_t textOffset(std::int64_t pos) const {
        settle();
        return store_.before(ChunkStore::Units, pos);
    }
    std::int64_t positionOfTextOffset(std::int64_t offset) const {
        settle();
        return store_.find(ChunkStore::Units, offset);
    }

    // Whether the text differs from the state last marked unmodified (a new text starts so);
    // undoing or redoing back to that state clears it again.
    bool isModified() const {
        settle();
        return !history_.isClean();
    }
    void setModified(bool modified);

    bool canUndo() const {
        settle();
        return history_.canUndo();
    }
    // Named as Qt's text documents name them, for callers written against them.
    bool isUndoAvailable() const { return canUndo(); }
    bool isRedoAvailable() const { return canRedo(); }
    bool canRedo() const {
        settle();
        return history_.canRedo();
    }
    // Take back or make again one step; the caret position after it, or -1 when none was left.
    std::int64_t undo();
    std::int64_t redo();
    // Everything until endStep() is one undo step; with `joinLast`, part of the last step.
    void beginStep(bool joinLast = false) {
        settleForEdit();
        history_.beginGroup(joinLast);
    }
    void endStep();
    // The next typing starts an undo step of its own.
    void closeTypingStep() {
        settleForEdit();
        history_.close();
    }

    // A change someone holds back from the document for a while (the brush writes the rows of
    // its stroke once a frame, not at every move): `writeIn` puts it in. Every read and every
    // edit of the document puts it in first, so that no one sees the document without it; the
    // holder reads around it in an AsHeld scope. Empty: nothing held.
    void holdBack(std::function<void()> writeIn) { held_ = std::move(writeIn); }
    bool holdsBack() const { return bool(held_); }
    // Puts a held-back change in now (outside an AsHeld scope).
    void settle() const {
        if (held_ && asHeld_ == 0) [[unlikely]]
            settleNow();
    }
    // While one lives, reads show the document as it is, without what is held back; edits still
    // put it in first. For the holder, which shows what it holds itself.
    class AsHeld {
    public:
        explicit AsHeld(const TextDocument& doc)
            : doc_(doc) {
            ++doc_.asHeld_;
        }
        ~AsHeld() { --doc_.asHeld_; }
        AsHeld(const AsHeld&) = delete;
        AsHeld& operator=(const AsHeld&) = delete;

    private:
        const TextDocument& doc_;
    };

Q_SIGNALS:
    void changed(const vextil::textbuf::Change& change);
    void undoRedoChanged();
    void modificationChanged(bool modified);
    // The document is read in another format now, Undo and Redo included.
    void formatChanged();

private:
    void apply(std::int64_t pos, std::int64_t length, std::string_view bytes);
    void applyFormat(text::DocumentFormat format);
    void adoptText(std::string&& bytes);
    // setText around the store taking its new bytes.
    template <typename Take> void newText(std::int64_t size, Take take);
    // Tells of a change of the modified state since `was`.
    void modifiedSince(bool was);
    // The last line an edit ending at pos touches: one further when pos splits a CR LF pair.
    std::int64_t lastLineTouched(std::int64_t pos) const;

    void settleNow() const;
    void settleForEdit() {
        if (held_) [[unlikely]]
            settleNow();
    }

    ChunkStore store_;
    UndoHistory history_;
    std::uint64_t revision_ = 0;
    mutable std::function<void()> held_;
    mutable int asHeld_ = 0;
};

} // namespace vextil::textbuf
