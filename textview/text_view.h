#pragma once

#include "document/document.h"
#include "textbuf/text_document.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QHash>
#include <QPoint>
#include <QRawFont>
#include <QUrl>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

class QMenu;
class QMimeData;

namespace vextil::textview {

// A view of a document (document/document.h) drawn one cell per character in a fixed font,
// with only the lines and columns in sight laid out. The document, its caret and its selection
// belong to the document; the view shows them and edits them, and keeps in step with every
// other view of the same document. Positions are byte positions.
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

    // The document must outlive the view.
    explicit TextView(document::Document& document, QWidget* parent = nullptr);
    ~TextView() override;

    document::Document& shownDocument() { return document_; }
    const document::Document& shownDocument() const { return document_; }
    // A pointer to its bytes, as Qt's text boxes hand out their documents.
    textbuf::TextDocument* document() { return &doc_; }
    const textbuf::TextDocument* document() const { return &doc_; }
    LineWrapMode lineWrapMode() const { return NoWrap; }

    std::int64_t position() const { return document_.position(); }
    std::int64_t anchor() const { return document_.anchor(); }
    std::int64_t selectionStart() const { return document_.selectionStart(); }
    std::int64_t selectionEnd() const { return document_.selectionEnd(); }
    bool hasSelection() const { return document_.hasSelection(); }
    // Both are snapped to caret stops (the earlier one) and clamped to the document.
    void setSelection(std::int64_t anchor, std::int64_t position) {
        document_.setSelection(anchor, position);
    }
    void setCaret(std::int64_t position) { setSelection(position, position); }
    std::string selectedBytes() const { return document_.selectedBytes(); }
    // Replaces the selection and leaves the caret behind the new bytes.
    void replaceSelection(std::string_view bytes, textbuf::EditKind kind = textbuf::EditKind::Step);

    Cursor textCursor() const;
    void setTextCursor(const Cursor& cursor) { setSelection(cursor.anchor(), cursor.position()); }
    QRect cursorRect(const Cursor& cursor) const { return cursorRectAt(cursor.position()); }
    QRect cursorRect() const { return cursorRectAt(position()); }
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
    void replaceRange(std::int64_t from, std::int64_t to, std::string_view bytes,
                      textbuf::EditKind kind);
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
    // The art font's glyph for a character (its UTF-16 units), 0 when the font has none.
    quint32 glyphOf(char32_t c, const QChar* units, int n) const;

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
    static constexpr std::int64_t kToBottom = std::numeric_limits<std::int64_t>::max();
    // Asks for the lines first to last (or to the bottom) to be drawn again where in sight.
    void updateLines(std::int64_t first, std::int64_t last);
    void startDrag();
    void notifyAccessibleCaret() const;

    document::Document& document_;
    textbuf::TextDocument& doc_;
    std::int64_t desiredColumn_ = -1; // kept by Up and Down
    // The lines the caret and the selection were last drawn on.
    std::int64_t shownFrom_ = 0;
    std::int64_t shownTo_ = 0;
    bool readOnly_ = false;
    qreal cellWidth_ = 8;
    int lineHeight_ = 16;
    int ascent_ = 12;
    QRawFont rawFont_;
    mutable QHash<char32_t, quint32> glyphs_; // glyphOf()'s answers for rawFont_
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

// Makes the view the one that answers its document's requests to a window (document/document.h):
// it takes the focus, brings the caret into sight and tells the user of an edit refused for
// the capacity. A window calls it for the view it edits the document in.
void answerNoticesIn(TextView& view);

} // namespace vextil::textview
