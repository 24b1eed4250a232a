#include "textview/text_view.h"

#include "textbuf/shown_text.h"

#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>

#include <algorithm>

namespace vextil::textview {

namespace {

constexpr int kMargin = 4;

} // namespace

void TextView::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    p.setFont(font());
    const std::int64_t top = verticalScrollBar()->value();
    // The rows the area asked for, no more.
    const QRect area = event->rect();
    const int firstRow = std::max(0, (area.top() - kMargin) / lineHeight());
    const int lastRow = std::min(visibleLines(), (area.bottom() - kMargin) / lineHeight());
    const std::int64_t last = std::min<std::int64_t>(top + lastRow + 1, doc_.lineCount());
    for (std::int64_t line = top + firstRow; line < last; ++line)
        paintLine(p, line, static_cast<int>(line - top));
    paintCaret(p);
}

// Draws the columns of one line that are in sight, the selected ones highlighted.
void TextView::paintLine(QPainter& p, std::int64_t line, int row) const {
    const std::int64_t left = horizontalScrollBar()->value();
    const int columns = visibleColumns() + 2;
    const std::int64_t start = doc_.positionAt(line, left);
    const std::int64_t end = doc_.positionAt(line, left + columns);
    const QString shown =
        textbuf::shownLine(doc_.slice(start, end - start), doc_.format().encoding);
    const qreal y = kMargin + row * lineHeight();
    const qreal x0 = kMargin;
    const QPalette::ColorGroup group = !isEnabled() ? QPalette::Disabled
                                       : hasFocus() ? QPalette::Active
                                                    : QPalette::Inactive;

    // The selected columns of this line; the break counts one more column when selected.
    std::int64_t selFrom = -1;
    std::int64_t selTo = -1;
    const std::int64_t lineStart = doc_.lineStart(line);
    const std::int64_t lineEnd = doc_.lineEnd(line);
    if (hasSelection() && selectionStart() <= lineEnd && selectionEnd() > lineStart) {
        const std::int64_t a = std::max(selectionStart(), lineStart);
        const std::int64_t b = std::min(selectionEnd(), lineEnd);
        selFrom = doc_.columnOf(a) - left;
        selTo = doc_.columnOf(b) - left + (selectionEnd() > lineEnd ? 1 : 0);
        selFrom = std::clamp<std::int64_t>(selFrom, 0, columns);
        selTo = std::clamp<std::int64_t>(selTo, 0, columns);
        if (selTo > selFrom)
            p.fillRect(QRectF(x0 + selFrom * cellWidth(), y, (selTo - selFrom) * cellWidth(),
                              lineHeight()),
                       palette().color(group, QPalette::Highlight));
    }
    const QColor text = palette().color(group, QPalette::Text);
    const QColor selectedText = palette().color(group, QPalette::HighlightedText);
    const qreal baseline = y + ascent_;
    paintCells(p, shown, x0, baseline, selFrom, selTo, text, selectedText);
}

quint32 TextView::glyphOf(char32_t c, const QChar* units, int n) const {
    const auto known = glyphs_.constFind(c);
    if (known != glyphs_.cend())
        return *known;
    quint32 glyph = 0;
    int count = 1;
    if (!rawFont_.supportsCharacter(c) ||
        !rawFont_.glyphIndexesForChars(units, n, &glyph, &count) || count != 1)
        glyph = 0;
    glyphs_.insert(c, glyph);
    return glyph;
}

// Any character at its own column, so that a glyph of another width cannot shift the columns
// after it: what the art font has goes out as one run of glyphs at fixed places per colour, and
// only a character it lacks is drawn on its own, from a fallback font. The glyphs are looked up
// once per character and font: drawing text through QPainter::drawText, which lays it out
// again for every line, took most of a paint.
void TextView::paintCells(QPainter& p, const QString& shown, qreal x0, qreal baseline,
                          std::int64_t selFrom, std::int64_t selTo, const QColor& text,
                          const QColor& selectedText) const {
    QList<quint32> glyphs[2];
    QList<QPointF> places[2];
    int column = 0;
    for (qsizetype i = 0; i < shown.size(); ++column) {
        const qsizetype n = shown.at(i).isHighSurrogate() && i + 1 < shown.size() ? 2 : 1;
        const char32_t c =
            n == 2 ? QChar::surrogateToUcs4(shown.at(i), shown.at(i + 1)) : shown.at(i).unicode();
        const bool selected = column >= selFrom && column < selTo;
        const QPointF at(x0 + column * cellWidth(), baseline);
        const quint32 glyph = glyphOf(c, shown.constData() + i, int(n));
        if (glyph != 0) {
            glyphs[selected].append(glyph);
            places[selected].append(at);
        } else {
            p.setPen(selected ? selectedText : text);
            p.drawText(at, shown.mid(i, n));
        }
        i += n;
    }
    for (int k = 0; k < 2; ++k) {
        if (glyphs[k].isEmpty())
            continue;
        QGlyphRun run;
        run.setRawFont(rawFont_);
        run.setGlyphIndexes(glyphs[k]);
        run.setPositions(places[k]);
        p.setPen(k ? selectedText : text);
        p.drawGlyphRun(QPointF(0, 0), run);
    }
}

void TextView::paintCaret(QPainter& p) const {
    if (!preedit_.isEmpty()) {
        const QRect r = cursorRect();
        const QPalette::ColorGroup group = QPalette::Active;
        const QRectF box(r.left(), r.top(), preedit_.size() * cellWidth(), lineHeight());
        p.fillRect(box, palette().color(group, QPalette::Base));
        p.setPen(palette().color(group, QPalette::Text));
        for (qsizetype i = 0; i < preedit_.size(); ++i)
            p.drawText(QPointF(r.left() + i * cellWidth(), r.top() + ascent_),
                       QString(preedit_.at(i)));
        p.drawLine(box.bottomLeft() - QPointF(0, 1), box.bottomRight() - QPointF(0, 1));
    }
    if (dropCaret_ >= 0) // where a drag over the view would drop
        p.fillRect(cursorRectAt(dropCaret_), palette().color(QPalette::Active, QPalette::Text));
    if (!hasFocus() || !caretShown_ || readOnly_)
        return;
    const QRect r = cursorRect();
    p.fillRect(r, palette().color(QPalette::Active, QPalette::Text));
}

} // namespace vextil::textview
