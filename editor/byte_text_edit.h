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

protected:
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};

// Text from outside (Unicode) as the glyphs the box holds: each character through Windows-1252,
// '?' where it has no byte. CR LF, a lone CR and a lone LF all keep their bytes.
QString glyphsFromOutside(const QString& text);

} // namespace vextil
