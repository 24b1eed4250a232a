#pragma once

#include "irc/cell.h"

#include <QString>
#include <QStringList>

namespace vextil::testing {

inline QString colourText(const irc::Colour& c) {
    switch (c.kind) {
    case irc::Colour::Kind::Index:
        return QString::number(c.value);
    case irc::Colour::Kind::Rgb:
        return QStringLiteral("#%1").arg(c.value, 6, 16, QChar('0')).toUpper();
    default:
        return QStringLiteral("D");
    }
}

// A cell as "char:fg/bg:flags" (D for a default colour, flags B I U S R or -), cells joined by
// '|': what a reading test compares.
inline QString cellText(const irc::Cell& c) {
    QString flags;
    if (c.bold)
        flags += 'B';
    if (c.italics)
        flags += 'I';
    if (c.underline)
        flags += 'U';
    if (c.strikethrough)
        flags += 'S';
    if (c.reverse)
        flags += 'R';
    const char32_t ch = c.ch;
    return QString::fromUcs4(&ch, 1) + ':' + colourText(c.fg) + '/' + colourText(c.bg) + ':' +
           (flags.isEmpty() ? QStringLiteral("-") : flags);
}

inline QString rowText(const irc::Row& row) {
    QStringList cells;
    for (const irc::Cell& c : row)
        cells << cellText(c);
    return cells.join('|');
}

} // namespace vextil::testing
