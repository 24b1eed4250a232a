#pragma once

#include "document/document.h"
#include "text/document_format.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

class QObject;

namespace vextil::editor {

// A document (document/document.h) as bytes and lines, for the windows and commands that
// change it. Positions count bytes, a CR LF pair two. Reading and writing the selection and
// inserting at it take time in the logarithm of the document, not its length.
//
// A line is what lies between two of the format's line breaks (in a CR LF document a lone CR or
// LF is a byte of its line), without the break. Line access takes the logarithm of the document
// plus the line's length.
class EditorBuffer {
public:
    explicit EditorBuffer(document::Document& document);
    ~EditorBuffer();
    EditorBuffer(const EditorBuffer&) = delete;
    EditorBuffer& operator=(const EditorBuffer&) = delete;

    // The document, whose notices tell of changes and caret moves from any source (typing,
    // menus, undo, opening a file).
    document::Document& document() const { return doc_; }

    int lineCount() const;
    std::string lineBytes(int line) const;
    std::int64_t lineLength(int line) const;
    std::int64_t lineStartByte(int line) const;
    // The line holding the byte; a position between the CR and LF of a line end, or at it,
    // belongs to the line the pair ends. Clamped to the document.
    int lineOfByte(std::int64_t bytePos) const;
    // Gives each listed line (by number, all distinct) new bytes without a CR LF pair, as one
    // undo step; the other lines keep theirs.
    void replaceLines(std::span<const std::pair<int, std::string>> lines);

    // A run of lines and the bytes that take its place; the bytes may hold CR LF pairs, so the
    // run may become more lines. `first == lineCount()` with `count == 0` appends the bytes as
    // new lines behind the last (a line break goes in front of them). Lines within a run's
    // bytes are parted by the document's line break.
    struct LineRange {
        int first = 0;
        int count = 1;
        std::string bytes;
    };
    // Replaces each run (in any order, none overlapping, numbered as the document is before the
    // call) as one undo step; with `joinPrevious` the step joins the last one, so that a drag
    // made of many changes is undone at once. Lines outside the runs keep their bytes.
    void replaceLineRanges(std::span<const LineRange> ranges, bool joinPrevious = false);
    // The document's history, for windows that edit the document through the buffer.
    void undo();
    void redo();

    std::string text() const;
    // The text as it is now without copying it, to be read on any thread (see TextSnapshot).
    textbuf::TextSnapshot snapshot() const;
    text::DocumentFormat format() const;
    // Replaces the document; the caret goes to 0, nothing is selected, undo starts afresh. The
    // format stays unless one is given.
    void setText(std::string_view bytes);
    void setText(std::string_view bytes, text::DocumentFormat format);
    // The same, keeping the bytes instead of copying them (a document just read).
    void adoptText(std::string&& bytes, text::DocumentFormat format);
    // Replaces the document as one step that Undo can take back, in the format it has or in a
    // new one (which Undo then takes back too).
    void replaceText(std::string_view bytes);
    void replaceText(std::string_view bytes, text::DocumentFormat format);

    std::int64_t size() const;
    std::int64_t selStart() const;
    // Removes any selection and puts the caret at the byte position (clamped to the document).
    void setSelStart(std::int64_t pos);
    std::int64_t selLength() const;
    // The end of the selection that moves (the caret); selStart when nothing is selected.
    std::int64_t caret() const;
    // Selects that many bytes from selStart.
    void setSelLength(std::int64_t length);

    std::string selectedText() const;
    // Replaces the selection; the caret ends behind the new text, nothing selected.
    void setSelectedText(std::string_view bytes);

    // The one insertion primitive: the snippet goes in front of the selected text, nothing
    // stays selected and the caret ends behind the former selection. One undo step. Refused
    // when the document would pass its capacity (the document sends its notice, so that the
    // user is told); false then.
    bool insertAtSelection(std::string_view snippet);

    // Asks the window showing the document for the keyboard focus (a notice of the document).
    void focus();

    // A number that changes with every change of the text, and only then.
    std::uint64_t revision() const;
    // Whether the document differs from what was last opened, saved or started afresh. Every
    // edit sets it and undoing back to that state clears it again; a new text starts clear.
    bool isModified() const;
    void setModified(bool modified);

private:
    document::Document& doc_;
};

} // namespace vextil::editor
