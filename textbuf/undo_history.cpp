/*
 * Keeps done and undone steps on two stacks and moves a step across as it is taken back or made
 * again. A new edit grows the top done step, through merge() or an open group, or starts another,
 * and drops the undone ones. The clean state is a count of done steps, so it must be given up
 * whenever the step it ends with changes.
 */
#include "textbuf/undo_history.h"

#include <utility>

namespace vextil::textbuf {

bool UndoHistory::merge(const Edit& edit, EditKind kind) {
    if (!mergeOpen_ || done_.empty() || done_.back().kind != kind || done_.back().edits.size() != 1)
        return false;
    Edit& last = done_.back().edits.back();
    // Typing "d" at 13 joins "abc" inserted at 10, since 10 + 3 is 13; an edit that removes
    // something never joins.
    if (kind == EditKind::Typing && edit.removed.empty() &&
        edit.pos == last.pos + std::ssize(last.inserted)) {
        last.inserted += edit.inserted;
        return true;
    }
    if (kind == EditKind::Erasing && edit.inserted.empty() && last.inserted.empty()) {
        // With "c" removed at 7, Backspace takes "b" at 6: 6 + 1 is 7, so the edit becomes "bc" at
        // 6.
        if (edit.pos + std::ssize(edit.removed) == last.pos) { // Backspace
            last.removed.insert(0, edit.removed);
            last.pos = edit.pos;
            return true;
        }
        if (edit.pos == last.pos) { // Delete
            last.removed += edit.removed;
            return true;
        }
    }
    return false;
}

void UndoHistory::record(Edit edit, EditKind kind) {
    if (cleanAt_ > static_cast<std::int64_t>(done_.size()))
        cleanAt_ = -1; // the clean state was among the undone steps, which go now
    undone_.clear();
    // Inside a group merge() is not tried, so each edit stays separate and in order.
    const bool intoTop = depth_ > 0 || merge(edit, kind);
    if (intoTop && isClean())
        cleanAt_ = -1; // the step of the clean state changes
    if (depth_ > 0) {
        done_.back().edits.push_back(std::move(edit));
        return;
    }
    if (intoTop)
        return;
    // Built in place: a braced list would copy the edit, which can hold a whole document.
    UndoStep& step = done_.emplace_back();
    step.kind = kind;
    step.edits.push_back(std::move(edit));
    mergeOpen_ = kind != EditKind::Step;
}

void UndoHistory::recordFormat(text::DocumentFormat before, text::DocumentFormat after) {
    if (depth_ == 0)
        return;
    UndoStep& step = done_.back();
    if (!step.switchesFormat)
        step.formatBefore = before;
    step.switchesFormat = true;
    step.formatAfter = after;
}

void UndoHistory::beginGroup(bool joinLast) {
    if (depth_++ > 0)
        return;
    if (joinLast && !done_.empty() && undone_.empty()) {
        if (isClean())
            cleanAt_ = -1; // the step of the clean state grows
        done_.back().kind = EditKind::Step;
        return;
    }
    // An empty step for the group to fill; endGroup() drops it if nothing came.
    done_.emplace_back();
}

void UndoHistory::endGroup() {
    if (depth_ == 0 || --depth_ > 0)
        return;
    if (done_.back().edits.empty() && !done_.back().switchesFormat)
        done_.pop_back();
    mergeOpen_ = false;
}

void UndoHistory::clear() {
    done_.clear();
    undone_.clear();
    cleanAt_ = 0;
    // An open group still writes to the top step, so it needs one.
    if (depth_ > 0)
        done_.emplace_back();
    mergeOpen_ = false;
}

// Call only when canUndo() holds: the stack must not be empty.
const UndoStep& UndoHistory::takeUndo() {
    undone_.push_back(std::move(done_.back()));
    done_.pop_back();
    mergeOpen_ = false;
    return undone_.back();
}

const UndoStep& UndoHistory::takeRedo() {
    done_.push_back(std::move(undone_.back()));
    undone_.pop_back();
    mergeOpen_ = false;
    return done_.back();
}

} // namespace vextil::textbuf
