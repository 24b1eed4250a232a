#include "editor/byte_text_edit.h"

#include "document/capacity.h"
#include "editor/display_glyphs.h"
#include "text/cp1252.h"
#include "ui/art_font.h"
#include "ui/dialogs.h"
#include "ui/memory_guard.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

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
    const QString shown = textCursor().selection().toRawText();
    auto* data = new QMimeData;
    data->setText(cp1252::decode(glyphs::toBytes(shown)));
    return data;
}

std::int64_t ByteTextEdit::byteSize() const {
    const QTextDocument* doc = document();
    // characterCount() includes the final paragraph separator; every other one is CR LF.
    return doc->characterCount() - 1 + (doc->blockCount() - 1);
}

std::int64_t ByteTextEdit::selectionBytes() const {
    return bytesOf(textCursor().selection().toRawText());
}

std::int64_t ByteTextEdit::bytesOf(QStringView shown) {
    std::int64_t n = shown.size();
    for (QChar c : shown) {
        if (c == u'\n' || c == QChar::ParagraphSeparator)
            ++n;
    }
    return n;
}

bool ByteTextEdit::admitEdit(std::int64_t removed, std::int64_t added) {
    const std::int64_t before = byteSize();
    if (capacity::admitsEdit(before, before - removed + added))
        return true;
    ui::inform(this, QString::fromLatin1(capacity::kTooLargeMessage), ui::Icon::Exclamation);
    return false;
}

void ByteTextEdit::insertAdmitted(const QString& shown) {
    if (!admitEdit(selectionBytes(), bytesOf(shown)))
        return;
    textCursor().insertText(shown);
    ensureCursorVisible();
}

bool ByteTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

void ByteTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText())
        return;
    // A clipboard may hold more than there is memory for in the box's form.
    ui::guardMemory(this, [&] { insertAdmitted(glyphsFromOutside(source->text())); });
}

void ByteTextEdit::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    const bool plainText = !typed.isEmpty() && typed.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plainText) {
        // Typed characters go through the code page like pasted ones.
        insertAdmitted(glyphsFromOutside(typed));
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::NoModifier) {
        insertAdmitted(QString(QChar(glyphs::forByte('\t'))));
        event->accept();
        return;
    }
    // A line break is CR LF, two bytes.
    const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (lineBreak && !admitEdit(selectionBytes(), 2)) {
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
    const QString shown = glyphsFromOutside(event->commitString());
    if (!admitEdit(selectionBytes(), bytesOf(shown))) {
        event->accept();
        return;
    }
    QInputMethodEvent converted(event->preeditString(), event->attributes());
    converted.setCommitString(shown, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&converted);
}

} // namespace vextil
