#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QObject;

namespace vextil {

class TextView;

// The document as bytes over the text view that holds it. Positions count bytes, a CR LF pair
// two. Reading and writing the selection and inserting at it take time in the logarithm of the
// document, not its length.
class EditorBuffer {
public:
    explicit EditorBuffer(TextView& box);
    ~EditorBuffer();

    std::string text() const;
    // Replaces the document; the caret goes to 0, nothing is selected, undo starts afresh.
    void setText(std::string_view bytes);
    // Replaces the document as one step that Undo can take back.
    void replaceText(std::string_view bytes);

    std::int64_t size() const;
    std::int64_t selStart() const;
    // Removes any selection and puts the caret at the byte position (clamped to the document).
    void setSelStart(std::int64_t pos);
    std::int64_t selLength() const;
    // Selects that many bytes from selStart.
    void setSelLength(std::int64_t length);

    std::string selectedText() const;
    // Replaces the selection; the caret ends behind the new text, nothing selected.
    void setSelectedText(std::string_view bytes);

    // The one insertion primitive: the snippet goes in front of the selected text, nothing
    // stays selected and the caret ends behind the former selection. One undo step. Refused,
    // with the user told, when the document would pass its capacity; false then.
    bool insertAtSelection(std::string_view snippet);

    void focus();

    // A number that changes with every change of the text, and only then.
    std::uint64_t revision() const;
    // Whether the document differs from what was last opened, saved or started afresh. Every
    // edit sets it and undoing back to that state clears it again; a new text starts clear.
    bool isModified() const;
    void setModified(bool modified);
    // Called after each change of the text and each change of the modified state, with the
    // state. One handler; a later call replaces it.
    void onChanged(std::function<void(bool modified)> handler);

private:
    TextView& box_;
    // The receiver of the change handler's connections, so that replacing it drops them all.
    std::unique_ptr<QObject> watcher_;
    std::shared_ptr<std::function<void(bool)>> handler_;
};

} // namespace vextil
