#pragma once

#include "editor/shown_text.h"

#include <QPlainTextEdit>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vextil {

// The document text box. It holds the document as editor/shown_text.h shows it for the
// document's format, so that every byte survives; whatever comes in from outside (typing,
// pasting, dropping) becomes bytes of that format first (through Windows-1252, or as UTF-8), and
// what goes out to the clipboard is the real characters, control codes included, so that a
// paste into an IRC client carries the codes. What the user types, pastes or drops is held to
// the document's capacity (document/capacity.h).
class ByteTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ByteTextEdit(QWidget* parent = nullptr);

    DocumentFormat format() const { return format_; }
    // A new document of these bytes in this format: undo starts afresh.
    void setDocument(std::string_view bytes, DocumentFormat format);
    // The whole text replaced by these bytes read in this format, as one undo step that takes
    // the format back too.
    void reformat(std::string_view bytes, DocumentFormat format);

    // Document bytes and the box's positions (UTF-16 units, a line break one unit).
    std::int64_t byteSize() const;
    std::int64_t bytePosition(int boxPos) const;
    // The box position of a byte; one inside a character or a CR LF pair goes in front of it.
    int boxPosition(std::int64_t bytePos) const;
    // Where a block (a line) starts in bytes.
    std::int64_t blockStartByte(int block) const;
    std::string bytesBetween(int from, int to) const;
    // Puts the bytes in at the cursor, shown in the document's format.
    void insertBytes(QTextCursor& cursor, std::string_view bytes) const;
    // Text from outside as bytes of the document's format. In an LF document a CR LF pair
    // becomes the LF that breaks its lines.
    std::string bytesFromOutside(const QString& text) const;
    // The selection's length in bytes.
    std::int64_t selectionBytes() const;
    // Whether an edit that takes `removed` bytes out and puts `added` in keeps within the
    // capacity; when it does not, the user is told and the edit must not be made.
    bool admitEdit(std::int64_t removed, std::int64_t added);

Q_SIGNALS:
    // A file from outside was dropped on the box (the first local one, when there were
    // several). Sent once the drop is over, so that what it leads to may ask questions.
    void fileDropped(const QString& path);
    // The document is read in another format now (also when Undo took a conversion back).
    void formatChanged(vextil::DocumentFormat format);

protected:
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Types the glyphs at the caret. A run of typing is one undo step, as in any editor; any
    // other change to the document (an insertion from a box or menu, a replace, a paste, undo
    // itself) or a move of the caret ends the run, so the typing after it is a step of its
    // own and never merges into the step before.
    void typeText(std::string_view bytes);
    // Sets the reading without touching the text; the undo step of a conversion calls it.
    void applyFormat(DocumentFormat format);
    friend class FormatStep;

    bool typing_ = false;
    bool runOpen_ = false;
    int runEnd_ = 0;
    DocumentFormat format_;
    // For UTF-8 documents, where a block's bytes are not its length: each block's bytes, kept
    // up to date edit by edit (measuring only the blocks an edit touched), and where each block
    // starts, good for the blocks in front of cacheValid_ and summed up on demand.
    void noteEdit(int pos, int added);
    void measureBlocks() const;
    mutable std::vector<std::int64_t> blockBytes_;
    mutable bool measured_ = false;
    mutable std::vector<std::int64_t> blockStarts_;
    mutable int cacheValid_ = 0;
};

// True for a key pressed together with Alt, Ctrl or Meta: such a combination is a command,
// never a character to type, whatever text the keyboard sends with it.
bool isChord(const QKeyEvent& event);

// Text from outside (Unicode) as the glyphs a Windows-1252 CR LF box holds: each character
// through Windows-1252, '?' where it has no byte. CR LF, a lone CR and a lone LF all keep their
// bytes.
QString glyphsFromOutside(const QString& text);

} // namespace vextil
