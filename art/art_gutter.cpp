/*
 * Draws a coloured letter box beside each marked line of the art view and explains the marks in a
 * tooltip. Painting takes a line's flag bits from the view's LineCache; the flags hold no wording,
 * so the tooltip runs irc::checkLine again on that one line, with the limit and context of the
 * same cache. One table gives the letters, colours and slot order to the painting, the width and
 * markText.
 */
#include "art/art_gutter.h"

#include "art/art_view.h"
#include "editor/editor_buffer.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <iterator>

namespace vextil::art {

namespace {

struct MarkLook {
    std::uint8_t flag;
    QChar letter;
    QRgb colour;
};
// The order here is the order of the slots from left to right and of the letters in markText;
// another row also widens the gutter.
constexpr MarkLook kMarks[] = {
    {MarkTooLong, QLatin1Char('L'), 0xC00000},
    {MarkAmbiguousColour, QLatin1Char('C'), 0xC06000},
    {MarkTrailingSpaces, QLatin1Char('T'), 0x607000},
};
constexpr int kMarkCount = int(std::size(kMarks));
constexpr int kSlotWidth = 9;

} // namespace

ArtGutter::ArtGutter(ArtView& view)
    : QWidget(&view)
    , view_(view) {
    setObjectName(QStringLiteral("artGutter"));
    setAutoFillBackground(false);
    QFont f = font();
    f.setPixelSize(9);
    f.setBold(true);
    setFont(f);
}

QSize ArtGutter::sizeHint() const {
    // Three slots of 9 and 3 pixels over make 30: the slots start at x = 1, and the dividing line
    // takes x = 29.
    return {kMarkCount * kSlotWidth + 3, 0};
}

QString ArtGutter::markText(std::uint8_t marks) {
    QString s;
    for (const MarkLook& m : kMarks)
        if (marks & m.flag)
            s += m.letter;
    return s;
}

void ArtGutter::paintEvent(QPaintEvent* event) {
    // The marks of the document as it is: a stroke's held rows are marked once written.
    const textbuf::TextDocument::AsHeld asHeld(view_.buffer().document().text());
    QPainter p(this);
    const QRect area = event->rect();
    p.fillRect(area, QColor(0xE8E8E8));
    p.setPen(QColor(0xB0B0B0));
    p.drawLine(width() - 1, area.top(), width() - 1, area.bottom());
    const int first = view_.firstVisibleLine();
    const int last = view_.lastVisibleLine();
    LineCache& cache = view_.cache();
    for (int line = first; line <= last; ++line) {
        // Only the lines of the area asked for: a change asks for the lines it replaced, and
        // drawing the letters of every line in view took longer than the brush move itself.
        const QRect row = view_.cellRect(line, 0);
        if (row.bottom() < area.top() || row.top() > area.bottom())
            continue;
        const std::uint8_t marks = cache.marks(line);
        if (!marks)
            continue;
        for (int i = 0; i < kMarkCount; ++i) {
            const MarkLook& m = kMarks[i];
            if (!(marks & m.flag))
                continue;
            // One pixel less than the slot width keeps neighbouring boxes apart: the second covers
            // x = 10 to 17, the third starts at 19.
            const QRect slot(1 + i * kSlotWidth, row.top(), kSlotWidth - 1, row.height());
            // Rows higher than 4 pixels give up their top one, so that marks on successive lines
            // stay separate.
            p.fillRect(slot.adjusted(0, row.height() > 4 ? 1 : 0, 0, 0), QColor::fromRgb(m.colour));
            // The letters are 9 pixels high; lower rows show the colour alone.
            if (row.height() >= 9) {
                p.setPen(Qt::white);
                p.drawText(slot, Qt::AlignCenter, QString(m.letter));
            }
        }
    }
}

QString ArtGutter::toolTipAt(QPoint pos) const {
    // Only the height of the point counts, so x is passed as 0 and the column dropped.
    const int line = view_.cellAt(QPoint(0, pos.y())).y();
    if (line < 0)
        return {};
    LineCache& cache = view_.cache();
    const std::string bytes = view_.buffer().lineBytes(line);
    QStringList texts;
    const std::optional<irc::RunOnCodes> runOns = cache.runOnsOf(line);
    // Lines count from 0 in the view, while the check is given the number from 1.
    for (const irc::Finding& f : irc::checkLine(bytes, line + 1, cache.limit(),
                                                cache.checkContext(), runOns ? &*runOns : nullptr))
        texts << QString::fromStdString(f.text);
    return texts.join(QLatin1Char('\n'));
}

bool ArtGutter::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipAt(help->pos());
        // Without this the previous line's tooltip could stay up over a line with no findings.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

} // namespace vextil::art
