/*
 * Lets accessibility tools read, select and edit the text view through Qt's accessibility
 * interfaces, and tells them of edits and new selections. Tools count in offsets of the shown text
 * while the view and its document work in document positions, so offsets and positions are
 * converted by byteAt and offsetOf where the two meet. The interface object keeps no text or state
 * of its own and asks the view at the time of each call. installTextViewAccessibility has to run
 * before Qt can build this interface for a view.
 */
#include "textview/text_view_accessible.h"

#include "textbuf/shown_text.h"
#include "textview/text_view.h"

#include <QAccessible>

namespace vextil::textview {

namespace {

// Qt asks with the class name of the object and then with those of its base classes, so a subclass
// of TextView is served too. The matching key is what makes the cast valid; null leaves the object
// to other factories.
QAccessibleInterface* textViewFactory(const QString& key, QObject* object) {
    if (key == QLatin1String(TextView::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new TextViewAccessible(static_cast<TextView*>(object));
    return nullptr;
}

} // namespace

void installTextViewAccessibility() {
    // The initialiser of a static local runs once, so calling this again registers nothing more.
    static const bool installed = [] {
        QAccessible::installFactory(textViewFactory);
        return true;
    }();
    (void)installed;
}

TextViewAccessible::TextViewAccessible(TextView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

TextView* TextViewAccessible::view() const {
    return static_cast<TextView*>(widget());
}

void* TextViewAccessible::interface_cast(QAccessible::InterfaceType t) {
    // The pointer leaves as void*, so it must already point at the right base; with several bases,
    // each has its own address within the object.
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QAccessible::State TextViewAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.multiLine = true;
    s.editable = !view()->isReadOnly();
    s.readOnly = view()->isReadOnly();
    s.selectableText = true;
    return s;
}

QString TextViewAccessible::text(QAccessible::Text t) const {
    // The value is the whole document, converted on each call, so its cost grows with the size of
    // the text.
    if (t == QAccessible::Value)
        return text(0, characterCount());
    return QAccessibleWidget::text(t);
}

std::int64_t TextViewAccessible::byteAt(int offset) const {
    // A negative offset counts as 0, the start of the text.
    return view()->document()->positionOfTextOffset(std::max(0, offset));
}

int TextViewAccessible::offsetOf(std::int64_t pos) const {
    // With one-byte characters, the position behind "ab\r\n" is 4 but its offset is 3, as the
    // break is shown as one character.
    return static_cast<int>(view()->document()->textOffset(pos));
}

void TextViewAccessible::selection(int index, int* start, int* end) const {
    *start = *end = 0;
    // There is at most one selection, so only index 0 can have a range; otherwise both ends stay
    // 0.
    if (index == 0 && view()->hasSelection()) {
        *start = offsetOf(view()->selectionStart());
        *end = offsetOf(view()->selectionEnd());
    }
}

int TextViewAccessible::selectionCount() const {
    return view()->hasSelection() ? 1 : 0;
}

void TextViewAccessible::addSelection(int start, int end) {
    // The view holds a single selection, so adding one replaces the present one.
    setSelection(0, start, end);
}

void TextViewAccessible::removeSelection(int index) {
    if (index == 0)
        view()->setCaret(view()->position());
}

void TextViewAccessible::setSelection(int index, int start, int end) {
    // The start becomes the anchor and the end the caret, so a reversed range leaves the caret in
    // front.
    if (index == 0)
        view()->setSelection(byteAt(start), byteAt(end));
}

int TextViewAccessible::cursorPosition() const {
    return offsetOf(view()->position());
}

void TextViewAccessible::setCursorPosition(int position) {
    view()->setCaret(byteAt(position));
}

QString TextViewAccessible::text(int start, int end) const {
    const textbuf::TextDocument& doc = *view()->document();
    const std::int64_t a = byteAt(start);
    const std::int64_t b = byteAt(end);
    // An empty or reversed range gives an empty string, and slice is never asked for a negative
    // length.
    if (b <= a)
        return {};
    return textbuf::shownText(doc.slice(a, b - a), doc.format());
}

int TextViewAccessible::characterCount() const {
    return static_cast<int>(view()->document()->textLength());
}

QRect TextViewAccessible::characterRect(int offset) const {
    QRect r = view()->cursorRectAt(byteAt(offset));
    // The width runs to the next caret place. Behind the last character of a line that place is on
    // the next line, often further left: 4 - 120 would give -116, so the width is held at 1 or
    // more.
    r.setWidth(
        std::max(1, view()->cursorRectAt(view()->document()->nextPosition(byteAt(offset))).left() -
                        r.left()));
    const QPoint global = view()->viewport()->mapToGlobal(r.topLeft());
    return QRect(global, r.size());
}

int TextViewAccessible::offsetAtPoint(const QPoint& point) const {
    return offsetOf(view()->positionAt(view()->viewport()->mapFromGlobal(point)));
}

void TextViewAccessible::scrollToSubstring(int startIndex, int) {
    // Scrolling follows the caret, so the caret is moved for a moment and then put back. Anchor
    // and caret are kept apart, not as start and end, so that a selection made backwards stays so.
    const std::int64_t keepAnchor = view()->anchor();
    const std::int64_t keepPos = view()->position();
    view()->setCaret(byteAt(startIndex));
    view()->ensureCaretVisible();
    view()->setSelection(keepAnchor, keepPos);
}

QString TextViewAccessible::attributes(int offset, int* start, int* end) const {
    *start = offset;
    *end = offset;
    return {};
}

// Lines are answered from the line index, so that a screen reader reading line by line never
// asks for the whole document; other boundaries go through Qt's own search over the text.
QString TextViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                         int* end) const {
    if (type != QAccessible::LineBoundary && type != QAccessible::CharBoundary)
        return QAccessibleTextInterface::textAtOffset(offset, type, start, end);
    const textbuf::TextDocument& doc = *view()->document();
    const std::int64_t pos = byteAt(offset);
    std::int64_t a = pos;
    std::int64_t b = doc.nextPosition(pos);
    if (type == QAccessible::LineBoundary) {
        const std::int64_t line = doc.lineOf(pos);
        a = doc.lineStart(line);
        // A line's range includes its break, as it runs to the start of the next line; the last
        // line ends with the document.
        b = line + 1 < doc.lineCount() ? doc.lineStart(line + 1) : doc.size();
    }
    *start = offsetOf(a);
    *end = offsetOf(b);
    return text(*start, *end);
}

QString TextViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type,
                                             int* start, int* end) const {
    if (type != QAccessible::LineBoundary && type != QAccessible::CharBoundary)
        return QAccessibleTextInterface::textBeforeOffset(offset, type, start, end);
    int s = 0;
    int e = 0;
    textAtOffset(offset, type, &s, &e);
    if (s == 0) {
        *start = *end = 0;
        return {};
    }
    // The character just before this unit belongs to the one wanted. In "ab\ncd", offset 4 has its
    // line at 3, so offset 2 is asked and gives 0 to 3.
    return textAtOffset(s - 1, type, start, end);
}

QString TextViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type,
                                            int* start, int* end) const {
    if (type != QAccessible::LineBoundary && type != QAccessible::CharBoundary)
        return QAccessibleTextInterface::textAfterOffset(offset, type, start, end);
    int s = 0;
    int e = 0;
    textAtOffset(offset, type, &s, &e);
    // The end is exclusive, so it is also the first offset of the next unit, unless the text ends
    // there.
    if (e >= characterCount()) {
        *start = *end = characterCount();
        return {};
    }
    return textAtOffset(e, type, start, end);
}

void TextViewAccessible::deleteText(int start, int end) {
    replaceText(start, end, {});
}

void TextViewAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

void TextViewAccessible::replaceText(int start, int end, const QString& text) {
    // Deleting and inserting come through here as well, so this one check covers all three calls.
    if (view()->isReadOnly())
        return;
    view()->setSelection(byteAt(start), byteAt(end));
    view()->replaceSelection(textbuf::bytesFromOutside(text, view()->document()->format()));
}

void notifyAccessibleChange(TextView* view, const textbuf::Change& c) {
    if (!QAccessible::isActive())
        return;
    // Must be called after the edit is in the document, since the added text is read back from it.
    const textbuf::TextDocument& doc = *view->document();
    const int offset = static_cast<int>(doc.textOffset(c.position));
    const QString added = textbuf::shownText(doc.slice(c.position, c.added), doc.format());
    if (c.removed == 0) {
        QAccessibleTextInsertEvent e(view, offset, added);
        QAccessible::updateAccessibility(&e);
    } else {
        // The removed text is gone; tools read the new text afresh.
        QAccessibleTextUpdateEvent e(view, offset, QString(), added);
        QAccessible::updateAccessibility(&e);
    }
}

void notifyAccessibleSelection(TextView* view) {
    if (!QAccessible::isActive())
        return;
    QAccessibleTextSelectionEvent e(
        view, static_cast<int>(view->document()->textOffset(view->selectionStart())),
        static_cast<int>(view->document()->textOffset(view->selectionEnd())));
    // The caret may stand at either end of the selection, which the two offsets alone don't tell.
    e.setCursorPosition(static_cast<int>(view->document()->textOffset(view->position())));
    QAccessible::updateAccessibility(&e);
}

} // namespace vextil::textview
