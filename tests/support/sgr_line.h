#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vextil::testing {

// Walks one line of a terminal capture with SGR escapes (tmux capture-pane -e): onSgr(params)
// for each ESC [ ... m, its parameters as numbers (an empty one is 0), and onChar(ch) for each
// other character, in order.
template <typename OnSgr, typename OnChar>
void walkSgrLine(const QString& line, OnSgr onSgr, OnChar onChar) {
    const QList<uint> chars = line.toUcs4();
    for (qsizetype i = 0; i < chars.size(); ++i) {
        if (chars[i] == 0x1B && i + 1 < chars.size() && chars[i + 1] == '[') {
            qsizetype end = i + 2;
            while (end < chars.size() && chars[end] != 'm')
                ++end;
            const QString params = QString::fromUcs4(
                reinterpret_cast<const char32_t*>(chars.constData() + i + 2), end - i - 2);
            QList<int> numbers;
            for (const QString& s : params.split(QLatin1Char(';')))
                numbers << s.toInt();
            onSgr(numbers);
            i = end;
            continue;
        }
        onChar(char32_t(chars[i]));
    }
}

} // namespace vextil::testing
