/*
 * Takes text from input methods into the document and answers their questions about the caret and
 * the text around it. Text still being composed stays in preedit_, outside the document; only
 * committed text goes in, through insertTyped. The surrounding text is a stretch of the caret's
 * line, and the caret and anchor offsets are counted from the start of that same stretch.
 */
#include "textview/text_view.h"

#include "textbuf/shown_text.h"

#include <QInputMethodEvent>

namespace vextil::textview {

namespace {

// Input methods get the text around the caret, never a whole line of millions.
constexpr std::int64_t kSurrounding = 512;

} // namespace

void TextView::inputMethodEvent(QInputMethodEvent* e) {
    if (readOnly_) {
        e->ignore();
        return;
    }
    // With the caret behind "xyz", a start of -2 and a length of 2 select "yz", which the commit
    // below then replaces.
    if (e->replacementLength() > 0 || e->replacementStart() != 0) {
        // Replacement counted in characters from the caret.
        std::int64_t from = position();
        for (int i = 0; i > e->replacementStart(); --i)
            from = doc_.previousPosition(from);
        for (int i = 0; i < e->replacementStart(); ++i)
            from = doc_.nextPosition(from);
        std::int64_t to = from;
        for (int i = 0; i < e->replacementLength(); ++i)
            to = doc_.nextPosition(to);
        setSelection(from, to);
    }
    preedit_ = e->preeditString();
    // A replacement without committed text still has to run, as it deletes the range selected
    // above.
    if (!e->commitString().isEmpty() || e->replacementLength() > 0)
        insertTyped(textbuf::bytesFromOutside(e->commitString(), doc_.format()));
    // Set again because insertTyped clears it, and one event can commit text and go on composing.
    preedit_ = e->preeditString();
    viewport()->update();
    e->accept();
}

QVariant TextView::inputMethodQuery(Qt::InputMethodQuery query) const {
    const std::int64_t line = doc_.lineOf(position());
    const std::int64_t from =
        doc_.snapToStop(std::max(doc_.lineStart(line), position() - kSurrounding));
    const std::int64_t to =
        doc_.snapToStop(std::min(doc_.lineEnd(line), position() + kSurrounding));
    auto offsetIn = [&](std::int64_t p) {
        // An anchor outside the stretch is reported at its nearer edge.
        p = std::clamp(p, from, to);
        return static_cast<int>(doc_.textOffset(p) - doc_.textOffset(from));
    };
    switch (query) {
    case Qt::ImEnabled:
        return !readOnly_;
    case Qt::ImCursorRectangle:
        return cursorRect();
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return offsetIn(position());
    case Qt::ImAnchorPosition:
        return offsetIn(anchor());
    case Qt::ImSurroundingText:
        return textbuf::shownLine(doc_.slice(from, to - from), doc_.format().encoding);
    case Qt::ImCurrentSelection:
        return textbuf::textForOutside(
            doc_.slice(selectionStart(),
                       std::min<std::int64_t>(selectionEnd() - selectionStart(), kSurrounding)),
            doc_.format().encoding);
    case Qt::ImAbsolutePosition:
        return static_cast<qlonglong>(doc_.textOffset(position()));
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImMaximumTextLength:
        return QVariant();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

} // namespace vextil::textview
