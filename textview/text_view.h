#pragma once

#include "textbuf/text_document.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPoint>
#include <QRawFont>
#include <QUrl>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

class QMenu;
class QMimeData;

namespace vextil {

// The editor's text view: a byte document drawn one cell per character in a fixed font,
// with only the lines and columns in sight laid out. Positions are byte positions; the caret
// never stands inside a character or a CR LF break.
class TextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Lines never wrap; named as Qt's text boxes name it, for callers written against them.
    enum LineWrapMode { NoWrap };

    // A caret and its anchor, to read, move and hand back with setTextCursor(), as Qt's text
    // cursors are; positions are bytes.
    class Cursor {
    public:
        enum MoveMode { MoveAnchor, KeepAnchor };
        enum MoveOperation { Start, End, StartOfBlock, EndOfBlock };

        explicit Cursor(const textbuf::TextDocument* doc = nullptr)
            : doc_(doc) {}
        std::int64_t position() const { return pos_; }
        std::int64_t anchor() const { return anchor_; }
        bool hasSelection() const { return pos_ != anchor_; }
        std::int64_t selectionStart() const { return std::min(pos_, anchor_); }
        std::int64_t selectionEnd() const { return std::max(pos_, anchor_); }
        void setPosition(std::int64_t pos, MoveMode mode = MoveAnchor) {
            pos_ = pos;
            if (mode == MoveAnchor)
                anchor_ = pos;
        }
        // Moves within the document the cursor came from; false without one.
        bool movePosition(MoveOperation op, MoveMode mode = MoveAnchor);

    private:
        const textbuf::TextDocument* doc_;
        std::int64_t pos_ = 0;
        std::int64_t anchor_ = 0;
    };

    explicit TextView(QWidget* parent = nullptr);
    ~TextView() override;

    // A pointer, as Qt's text boxes hand out their documents.
    textbuf::TextDocument* document() { return &doc_; }
    const textbuf::TextDocument* document() const { return &doc_; }
    LineWrapMode lineWrapMode() const { return NoWrap; }

    std::int64_t position() const { return pos_; }
    std::int64_t anchor() const { return anchor_; }
    std::int64_t selectionStart() const { return std::min(pos_, anchor_); }
    std::int64_t selectionEnd() const { return std::max(pos_, anchor_); }
    bool hasSelection() const { return pos_ != anchor_; }
    // Both are snapped to caret stops (the earlier one) and clamped to the document.
    void setSelection(std::int64_t anchor, std::int64_t position);
    void setCaret(std::int64_t position) { setSelection(position, position); }
    std::string selectedBytes() const;
    // Replaces the selection and leaves the caret behind the new bytes.
    void replaceSelection(std::string_view bytes, textbuf::EditKind kind = textbuf::EditKind::Step);

    Cursor textCursor() const;
    void setTextCursor(const Cursor& cursor) { setSelection(cursor.anchor(), cursor.position()); }
    QRect cursorRect(const Cursor& cursor) const { return cursorRectAt(cursor.position()); }
    QRect cursorRect() const { return cursorRectAt(pos_); }
    QRect cursorRectAt(std::int64_t pos) const;
    // The caret stop nearest to a point of the viewport.
    std::int64_t positionAt(QPoint viewportPoint) const;
    void ensureCaretVisible();

    // The document as shown, each line break as '\n', and back: as Qt's text boxes have it, for
    // callers written against them.
    QString toPlainText() const;
    void setPlainText(const QString& shown);
    void clear() { setPlainText({}); }

    // The document's length and the selection's, in bytes.
    std::int64_t byteSize() const { return doc_.size(); }
    std::int64_t selectionBytes() const { return selectionEnd() - selectionStart(); }
    // Whether an edit that takes `removed` bytes out and puts `added` in keeps within the
    // document's capacity (document/capacity.h); when it does not, the user is told and the
    // edit must not be made.
    bool admitEdit(std::int64_t removed, std::int64_t added);

    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);

    QMenu* createStandardContextMenu();
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

public Q_SLOTS:
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void selectAll();
    void deleteSelection();

Q_SIGNALS:
    // A file from outside was dropped on the view (the first local one, when there were
    // several); nothing is inserted for it. Sent once the drop is over, so that what it leads
    // to may ask questions.
    void fileDropped(const QString& path);
    void selectionChanged();
    void cursorPositionChanged();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    void timerEvent(QTimerEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

    virtual QMimeData* createMimeDataFromSelection() const;
    virtual bool canInsertFromMimeData(const QMimeData* source) const;
    virtual void insertFromMimeData(const QMimeData* source);

private:
    friend class TextViewAccessible;
    enum class Move {
        NextChar,
        PreviousChar,
        NextWord,
        PreviousWord,
        NextLine,
        PreviousLine,
        StartOfLine,
        EndOfLine,
        StartOfDocument,
        EndOfDocument,
        NextPage,
        PreviousPage
    };
    enum class Unit { Char, Word, Line };

    void onDocumentChanged(const textbuf::Change& change);
    void updateScrollBars();
    qreal cellWidth() const { return cellWidth_; }
    int lineHeight() const { return lineHeight_; }
    int visibleLines() const;
    int visibleColumns() const;
    void updateMetrics();

    void paintLine(QPainter& p, std::int64_t line, int row) const;
    void paintCaret(QPainter& p) const;
    void paintCells(QPainter& p, const QString& shown, qreal x0, qreal baseline,
                    std::int64_t selFrom, std::int64_t selTo, const QColor& text,
                    const QColor& selectedText) const;

    bool windowHasShortcut(const QKeyEvent* k) const;
    bool handleMove(QKeyEvent* e);
    bool handleEdit(QKeyEvent* e);
    bool handleTyping(QKeyEvent* e);
    std::int64_t moved(std::int64_t from, Move move, bool select);
    std::int64_t wordEnd(std::int64_t pos) const;
    std::int64_t wordStart(std::int64_t pos) const;
    int charClass(std::int64_t pos) const;
    void moveTo(std::int64_t pos, bool select);
    void selectUnitAt(std::int64_t pos, Unit unit);
    std::pair<std::int64_t, std::int64_t> unitRange(std::int64_t pos, Unit unit) const;
    void eraseBackward(bool word);
    void eraseForward(bool word);
    void insertTyped(std::string_view bytes);
    void selectionMoved(std::int64_t oldStart, std::int64_t oldEnd, std::int64_t oldPos);
    void startDrag();
    void notifyAccessibleCaret() const;

    textbuf::TextDocument doc_;
    std::int64_t pos_ = 0;
    std::int64_t anchor_ = 0;
    std::int64_t desiredColumn_ = -1; // kept by Up and Down
    bool readOnly_ = false;
    qreal cellWidth_ = 8;
    int lineHeight_ = 16;
    int ascent_ = 12;
    QRawFont rawFont_;
    bool caretShown_ = true;
    QBasicTimer blink_;
    QString preedit_;

    // Mouse state.
    Unit dragUnit_ = Unit::Char;
    std::int64_t unitAnchorStart_ = 0;
    std::int64_t unitAnchorEnd_ = 0;
    bool selecting_ = false;
    bool mayDrag_ = false;
    QPoint pressPoint_;
    QBasicTimer tripleClick_;
    QPoint doubleClickPoint_;
    std::int64_t dropCaret_ = -1; // where a drag hovering over the view would drop
};

} // namespace vextil
