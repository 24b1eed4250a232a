#pragma once

#include "text/document_format.h"
#include "textbuf/text_document.h"

#include <QObject>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vextil::document {

class RunOnTracker;

// The text being edited, with what belongs to it rather than to a window: its bytes (lines,
// undo and the format they are read in), the caret and its anchor, whether it changed since it
// was last opened or saved, and the file it came from. It needs no window; any number of views
// show it and change it, and all of them follow its notices.
//
// Positions are byte positions; the caret and the anchor always stand on caret stops (never
// inside a character or a CR LF break).
class Document : public QObject {
    Q_OBJECT
public:
    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    textbuf::TextDocument& text() { return text_; }
    // The colour codes that edits made run on into a digit, for the line check.
    const RunOnTracker& runOns() const { return *runOns_; }
    const textbuf::TextDocument& text() const { return text_; }
    std::int64_t size() const { return text_.size(); }

    text::DocumentFormat format() const;
    // Reads the same bytes the new way; the bytes and undo stay.
    void setFormat(text::DocumentFormat format);
    // The whole text replaced by bytes read in another format, as one undo step that takes the
    // format back too.
    void replaceInFormat(std::string_view bytes, text::DocumentFormat format);

    std::int64_t position() const { return pos_; }
    std::int64_t anchor() const { return anchor_; }
    std::int64_t selectionStart() const { return std::min(pos_, anchor_); }
    std::int64_t selectionEnd() const { return std::max(pos_, anchor_); }
    bool hasSelection() const { return pos_ != anchor_; }
    // Both are snapped to caret stops (the earlier one) and clamped to the document.
    void setSelection(std::int64_t anchor, std::int64_t position);
    void setCaret(std::int64_t position) { setSelection(position, position); }
    std::string selectedBytes() const;
    // Replaces the bytes between two positions (in either order) and leaves the caret behind
    // the new bytes, nothing selected.
    void replaceRange(std::int64_t from, std::int64_t to, std::string_view bytes,
                      textbuf::EditKind kind = textbuf::EditKind::Step);
    void replaceSelection(std::string_view bytes,
                          textbuf::EditKind kind = textbuf::EditKind::Step) {
        replaceRange(anchor_, pos_, bytes, kind);
    }
    // Take back or make again one step, the caret at the place it changed; false when there
    // was none.
    bool undo();
    bool redo();

    // Whether an edit that takes `removed` bytes out and puts `added` in keeps within the
    // document's capacity (document/capacity.h).
    bool admitsEdit(std::int64_t removed, std::int64_t added) const;

    bool isModified() const { return text_.isModified(); }
    void setModified(bool modified) { text_.setModified(modified); }
    // The file the document was opened from or saved to; empty for a new one.
    const QString& path() const { return path_; }
    void setPath(const QString& path) { path_ = path; }

    // Asks the window that shows the document to do what only a window can: put the keyboard
    // focus on its view, bring the caret into sight, tell the user that an edit would pass the
    // capacity (and was not made).
    void requestFocus() { Q_EMIT focusRequested(); }
    void revealCaret() { Q_EMIT caretRevealRequested(); }
    void refuseTooLarge() { Q_EMIT tooLargeRefused(); }

Q_SIGNALS:
    // The one notice of a change of the bytes, from any source, sent once the caret and its
    // anchor followed it: lines [firstLine, firstLine + linesRemoved) became
    // [firstLine, firstLine + linesAdded), every other line kept its bytes.
    void changed(const vextil::textbuf::Change& change);
    // setSelection() ran, with where the selection and the caret were before it.
    void selectionSet(std::int64_t oldStart, std::int64_t oldEnd, std::int64_t oldPosition);
    // A change of the bytes moved the caret.
    void caretFollowed();
    // The caret moved or the selection changed, whatever made it.
    void selectionChanged();
    // The document is read in another format now, Undo and Redo included.
    void formatChanged();
    void modificationChanged(bool modified);
    void focusRequested();
    void caretRevealRequested();
    void tooLargeRefused();

private:
    void follow(const textbuf::Change& change);

    textbuf::TextDocument text_;
    // Kept before the views hear of a change, so that they check the lines with it.
    std::unique_ptr<RunOnTracker> runOns_;
    std::int64_t pos_ = 0;
    std::int64_t anchor_ = 0;
    QString path_;
};

} // namespace vextil::document
