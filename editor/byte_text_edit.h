#pragma once

#include <QPlainTextEdit>

namespace vextil {

// The document text box. It holds the glyphs of editor/display_glyphs.h, so that every byte
// survives; whatever comes in from outside (typing, pasting, dropping) goes through
// Windows-1252 first, and what goes out to the clipboard is the real characters, control codes
// included, so that a paste into an IRC client carries the codes.
class ByteTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ByteTextEdit(QWidget* parent = nullptr);

Q_SIGNALS:
    // A file from outside was dropped on the box (the first local one, when there were
    // several). Sent once the drop is over, so that what it leads to may ask questions.
    void fileDropped(const QString& path);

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
    void typeText(const QString& shown);

    bool typing_ = false;
    bool runOpen_ = false;
    int runEnd_ = 0;
};

// True for a key pressed together with Alt, Ctrl or Meta: such a combination is a command,
// never a character to type, whatever text the keyboard sends with it.
bool isChord(const QKeyEvent& event);

// Text from outside (Unicode) as the glyphs the box holds: each character through Windows-1252,
// '?' where it has no byte. CR LF, a lone CR and a lone LF all keep their bytes.
QString glyphsFromOutside(const QString& text);

} // namespace vextil
