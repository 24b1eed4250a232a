/*
 * Turns rows of IRC cells into the bytes of an .ans file. Each addRow call writes one line's
 * glyphs and colour codes and notes what the format cannot hold. finish, called after the last
 * row, joins the lines and adds the SAUCE record, or gives nothing when a note was made. The pen
 * carries over from line to line, so rows must be added in the order they are shown.
 */
#include "ansi/scene_export.h"

#include "ansi/cp437.h"
#include "ansi/scene_art.h"

#include <QDate>

#include <algorithm>

namespace vextil::ansi {

namespace {

// The bytes that move the cursor or end the art instead of showing their glyph.
bool isControlByte(std::uint8_t b) {
    return b == '\t' || b == '\n' || b == '\r' || b == 0x1A || b == 0x1B;
}

QString colourName(const irc::Colour& c) {
    if (c.kind == irc::Colour::Kind::Rgb)
        return QStringLiteral("colour #%1")
            .arg(QStringLiteral("%1").arg(c.value, 6, 16, QLatin1Char('0')).toUpper());
    return QStringLiteral("colour %1").arg(c.value);
}

QString characterName(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return QStringLiteral("control U+%1")
            .arg(QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper());
    return QStringLiteral("“%1” (U+%2)")
        .arg(QString::fromUcs4(&c, 1),
             QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper());
}

} // namespace

SceneWriter::SceneWriter(IrcColours colours)
    : colours_(colours) {}

// `what` is the key, so a second bold cell adds nothing. addRow has already appended its row,
// which makes rows_.size() the line number counted from 1, while `column` counts from 0.
void SceneWriter::note(const QString& what, int column) {
    if (seen_.contains(what))
        return;
    seen_.append(what);
    unheld_.append(
        QStringLiteral("%1 (line %2, column %3)").arg(what).arg(rows_.size()).arg(column + 1));
}

void SceneWriter::writePen(const Pen& pen) {
    QStringList codes;
    const bool bold = pen.fg >= 8, blink = pen.bg >= 8;
    // Bold and blink only go off with a reset, which takes the colours with it.
    const bool reset = (pen_.fg >= 8 && !bold) || (pen_.bg >= 8 && !blink);
    // The codes are worked out against the pen as the reset leaves it. From 12 on 1 to 4 on 1 they
    // are 0;34;41: the background is set again although it did not change.
    const Pen from = reset ? Pen{} : pen_;
    if (reset)
        codes << QStringLiteral("0");
    if (bold && from.fg < 8)
        codes << QStringLiteral("1");
    if (blink && from.bg < 8)
        codes << QStringLiteral("5");
    if (pen.fg % 8 != from.fg % 8)
        codes << QString::number(30 + pen.fg % 8);
    if (pen.bg % 8 != from.bg % 8)
        codes << QString::number(40 + pen.bg % 8);
    // addRow calls this only for a pen that differs, so there is at least one code; an empty list
    // would write ESC [ m, which resets.
    rows_.back() += "\x1b[" + codes.join(QLatin1Char(';')).toStdString() + "m";
    pen_ = pen;
}

void SceneWriter::addRow(const irc::Row& row) {
    rows_.emplace_back();
    for (std::size_t i = 0; i < row.size(); ++i) {
        const irc::Cell& cell = row[i];
        const int column = int(i);
        const irc::Colour& fgIrc = cell.reverse ? cell.bg : cell.fg;
        const irc::Colour& bgIrc = cell.reverse ? cell.fg : cell.bg;
        const std::optional<int> fg = fgIrc.isDefault() ? 7 : sceneColourOf(fgIrc, colours_);
        const std::optional<int> bg = bgIrc.isDefault() ? 0 : sceneColourOf(bgIrc, colours_);
        const std::optional<std::uint8_t> byte = unicodeToCp437(cell.ch);
        // The arrow ← has a CP437 byte, 0x1B, but in the file that byte would start an escape
        // sequence, so the character counts as not held.
        const int glyph = byte && !isControlByte(*byte) ? *byte : -1;
        if (!fg)
            note(colourName(fgIrc), column);
        if (!bg)
            note(colourName(bgIrc), column);
        if (glyph < 0)
            note(characterName(cell.ch), column);
        if (cell.bold)
            note(QStringLiteral("bold"), column);
        if (cell.italics)
            note(QStringLiteral("italics"), column);
        if (cell.underline)
            note(QStringLiteral("underline"), column);
        if (cell.strikethrough)
            note(QStringLiteral("strikethrough"), column);
        // The row is now short of a glyph, but unheld_ is no longer empty, so finish will not put
        // it out.
        if (!fg || !bg || glyph < 0)
            continue;
        if (*fg != pen_.fg || *bg != pen_.bg)
            writePen({*fg, *bg});
        // One bright background is enough: without the iCE flag a reader takes blink as blinking,
        // and the background stays dark.
        ice_ = ice_ || *bg >= 8;
        rows_.back().push_back(char(glyph));
    }
    // Counted in cells, as the strings in rows_ also hold escape codes.
    rowWidths_.push_back(int(row.size()));
    if (int(row.size()) > kMaxWidth)
        note(QStringLiteral("a line of %L1 cells (at most %L2)").arg(row.size()).arg(kMaxWidth),
             kMaxWidth);
}

std::string SceneWriter::finish(Sauce sauce) {
    if (!unheld_.isEmpty())
        return {};
    // At least 1, because a width of 0 in the record means that none is given.
    const int width = std::max(
        1, rowWidths_.empty() ? 1 : *std::max_element(rowWidths_.begin(), rowWidths_.end()));
    // Matches the pen a new writer starts with, grey on black, so the rows need codes only where
    // they differ from it.
    std::string art = "\x1b[0m";
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        art += rows_[r];
        // A full line wraps by itself; a line break after it would leave an empty line.
        if (r + 1 < rows_.size() && rowWidths_[r] < width)
            art += "\r\n";
    }
    sauce.dataType = 1;
    sauce.fileType = 1;
    // The cast loses nothing: a row wider than kMaxWidth has made a note, and finish has returned
    // by now.
    sauce.width = std::uint16_t(width);
    sauce.height = std::uint16_t(std::min<std::size_t>(rows_.size(), 0xFFFF));
    sauce.iceColours = ice_;
    if (sauce.date.isEmpty())
        sauce.date = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const auto artBytes = std::uint32_t(art.size());
    return art + '\x1a' + sauceBytes(sauce, artBytes);
}

QString unheldMessage(const QStringList& unheld) {
    // Ten entries give the first eight and “and 2 more”.
    const qsizetype shown = std::min<qsizetype>(unheld.size(), 8);
    QString list = unheld.mid(0, shown).join(QStringLiteral(", "));
    if (unheld.size() > shown)
        list += QStringLiteral(" and %1 more").arg(unheld.size() - shown);
    return QStringLiteral("ANSI for the scene cannot hold %1").arg(list);
}

} // namespace vextil::ansi
