#pragma once

#include "text/document_format.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vextil::textbuf {

// How an edit joins the undo steps: typing and erasing with the keys run on in one step while
// they continue where the last one ended; every other edit is a step of its own.
enum class EditKind { Typing, Erasing, Step };

// One replacement: `removed` was at `pos` and `inserted` took its place.
struct Edit {
    std::int64_t pos = 0;
    std::string removed;
    std::string inserted;
};

struct UndoStep {
    std::vector<Edit> edits;
    EditKind kind = EditKind::Step;
    // A step that reads the document another way: the format before its edits and after.
    bool switchesFormat = false;
    text::DocumentFormat formatBefore;
    text::DocumentFormat formatAfter;
};

// The done and undone steps, without the document: the caller applies what it takes out.
class UndoHistory {
public:
    void record(Edit edit, EditKind kind);
    // Inside a group: the group's step also switches the format.
    void recordFormat(text::DocumentFormat before, text::DocumentFormat after);
    // Everything recorded between the outermost begin and end is one step; with `joinLast`,
    // it goes into the last step (a drag of many changes undone at once).
    void beginGroup(bool joinLast = false);
    void endGroup();
    // The next typing or erasing starts a step of its own (the caret went elsewhere).
    void close() { mergeOpen_ = false; }
    void clear();

    // The clean state is the one last opened or saved: undoing or redoing back to it makes the
    // document unmodified again; an edit that changes the step it was in makes it unreachable.
    void markClean() {
        cleanAt_ = static_cast<std::int64_t>(done_.size());
        mergeOpen_ = false; // typing after a save is a step of its own
    }
    void markUnclean() { cleanAt_ = -1; }
    bool isClean() const { return cleanAt_ == static_cast<std::int64_t>(done_.size()); }

    bool canUndo() const {
        return !done_.empty() && (!done_.back().edits.empty() || done_.back().switchesFormat);
    }
    bool canRedo() const { return !undone_.empty(); }
    // The step to take back (its edits in the order they were made); it moves to redo. The
    // reference holds until the next call.
    const UndoStep& takeUndo();
    const UndoStep& takeRedo();

private:
    bool merge(const Edit& edit, EditKind kind);

    std::vector<UndoStep> done_;
    std::vector<UndoStep> undone_;
    int depth_ = 0;
    bool mergeOpen_ = false;
    std::int64_t cleanAt_ = 0; // done steps at the clean state; -1 once it cannot come back
};

} // namespace vextil::textbuf
