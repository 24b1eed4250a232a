#include "editor/byte_text_edit.h"

#include "editor/display_glyphs.h"
#include "text/cp1252.h"
#include "ui/art_font.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
#include <QTextCursor>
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

bool ByteTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

void ByteTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText())
        return;
    textCursor().insertText(glyphsFromOutside(source->text()));
    ensureCursorVisible();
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
        textCursor().insertText(glyphsFromOutside(typed));
        ensureCursorVisible();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::NoModifier) {
        textCursor().insertText(QString(QChar(glyphs::forByte('\t'))));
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
    QInputMethodEvent converted(event->preeditString(), event->attributes());
    converted.setCommitString(glyphsFromOutside(event->commitString()), event->replacementStart(),
                              event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&converted);
}

} // namespace vextil
