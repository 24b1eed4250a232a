#include "editor/byte_text_edit.h"

#include "document/capacity.h"
#include "editor/box_text.h"
#include "editor/display_glyphs.h"
#include "text/cp1252.h"
#include "ui/art_font.h"
#include "ui/dialogs.h"
#include "ui/memory_guard.h"

#include <QAction>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>
#include <algorithm>

namespace vextil {

QString glyphsFromOutside(const QString& text) {
    return glyphs::fromBytes(cp1252::encode(text));
}

ByteTextEdit::ByteTextEdit(QWidget* parent)
    : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFont(ui::artFont());
    setUndoRedoEnabled(true);
    connect(document(), &QTextDocument::contentsChange, this, [this](int pos, int, int added) {
        if (!typing_)
            runOpen_ = false;
        noteEdit(pos, added);
    });

    // White, and the selection stays highlighted while a colour box has the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText}) {
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    }
    setPalette(pal);
}

QMimeData* ByteTextEdit::createMimeDataFromSelection() const {
    const QTextCursor c = textCursor();
    auto* data = new QMimeData;
    data->setText(
        textFromBytes(bytesBetween(c.selectionStart(), c.selectionEnd()), format_.encoding));
    return data;
}

std::int64_t ByteTextEdit::selectionBytes() const {
    const QTextCursor c = textCursor();
    return bytePosition(c.selectionEnd()) - bytePosition(c.selectionStart());
}

bool ByteTextEdit::admitEdit(std::int64_t removed, std::int64_t added) {
    const std::int64_t before = byteSize();
    if (capacity::admitsEdit(before, before - removed + added))
        return true;
    ui::inform(this, QString::fromLatin1(capacity::kTooLargeMessage), ui::Icon::Exclamation);
    return false;
}

bool ByteTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

void ByteTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText())
        return;
    // A clipboard may hold more than there is memory for in the box's form.
    ui::guardMemory(this, [&] {
        const std::string bytes = bytesFromOutside(source->text());
        if (!admitEdit(selectionBytes(), static_cast<std::int64_t>(bytes.size())))
            return;
        // A paste is a step of its own.
        QTextCursor c = textCursor();
        c.beginEditBlock();
        insertBytes(c, bytes);
        c.endEditBlock();
        setTextCursor(c);
        ensureCursorVisible();
    });
}

void ByteTextEdit::typeText(std::string_view bytes) {
    QTextCursor c = textCursor();
    const bool continues = runOpen_ && !c.hasSelection() && c.position() == runEnd_;
    typing_ = true;
    // An edit block never merges with the one before; joining the run's own block keeps the
    // run one step.
    if (continues)
        c.joinPreviousEditBlock();
    else
        c.beginEditBlock();
    insertBytes(c, bytes);
    c.endEditBlock();
    typing_ = false;
    setTextCursor(c);
    runOpen_ = true;
    runEnd_ = c.position();
    ensureCursorVisible();
}

bool ByteTextEdit::event(QEvent* e) {
    if (e->type() != QEvent::ShortcutOverride)
        return QPlainTextEdit::event(e);
    // Some desktops bind Ctrl+K, Ctrl+U and the like to line editing in a text box; a key that
    // one of the window's commands has goes to that command.
    const auto* key = static_cast<QKeyEvent*>(e);
    const QKeySequence pressed(key->keyCombination());
    for (const QAction* a : window()->findChildren<QAction*>()) {
        if (a->isEnabled() && a->shortcuts().contains(pressed)) {
            e->ignore();
            return false;
        }
    }
    return QPlainTextEdit::event(e);
}

namespace {

QString droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

} // namespace

// A file is opened, not pasted as its name; dragged text goes in as before.
void ByteTextEdit::dragEnterEvent(QDragEnterEvent* e) {
    if (droppedFile(e->mimeData()).isEmpty())
        return QPlainTextEdit::dragEnterEvent(e);
    e->acceptProposedAction();
}

void ByteTextEdit::dragMoveEvent(QDragMoveEvent* e) {
    if (droppedFile(e->mimeData()).isEmpty())
        return QPlainTextEdit::dragMoveEvent(e);
    e->acceptProposedAction();
}

void ByteTextEdit::dropEvent(QDropEvent* e) {
    const QString path = droppedFile(e->mimeData());
    if (path.isEmpty())
        return QPlainTextEdit::dropEvent(e);
    e->acceptProposedAction();
    QMetaObject::invokeMethod(
        this, [this, path] { emit fileDropped(path); }, Qt::QueuedConnection);
}

bool isChord(const QKeyEvent& event) {
    return event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

void ByteTextEdit::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    if (isChord(*event) && !typed.isEmpty()) {
        // The box's own keys (Ctrl+A, Ctrl+Z, ...) still work; the character is dropped.
        QKeyEvent command(event->type(), event->key(), event->modifiers(), QString(),
                          event->isAutoRepeat(), event->count());
        QPlainTextEdit::keyPressEvent(&command);
        event->setAccepted(command.isAccepted());
        return;
    }
    if (!typed.isEmpty() && typed.at(0).isPrint()) {
        // Typed characters go through the code page like pasted ones.
        const std::string bytes = bytesFromOutside(typed);
        if (admitEdit(selectionBytes(), static_cast<std::int64_t>(bytes.size())))
            typeText(bytes);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::NoModifier) {
        if (admitEdit(selectionBytes(), 1))
            typeText("\t");
        event->accept();
        return;
    }
    // A line break is the document's: CR LF, two bytes, or LF.
    const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (lineBreak &&
        !admitEdit(selectionBytes(), static_cast<std::int64_t>(format_.breakBytes().size()))) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ByteTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (event->commitString().isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    const std::string bytes = bytesFromOutside(event->commitString());
    if (!admitEdit(selectionBytes(), static_cast<std::int64_t>(bytes.size()))) {
        event->accept();
        return;
    }
    // The box takes the replacement and the preedit; the committed characters go in as
    // typing does, shown in the document's format.
    QInputMethodEvent converted(event->preeditString(), event->attributes());
    converted.setCommitString(QString(), event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&converted);
    typeText(bytesFromOutside(event->commitString()));
}

} // namespace vextil
