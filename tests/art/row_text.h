#pragma once

#include "irc/cell.h"

#include <QString>

namespace vextil::testing {

// The characters of a row, to compare as text.
inline QString rowText(const irc::Row& row) {
    QString s;
    for (const irc::Cell& c : row)
        s += QString::fromUcs4(&c.ch, 1);
    return s;
}

} // namespace vextil::testing
