#pragma once

#include "ansi/cp437.h"
#include "ansi/scene_art.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <string>

// The fixtures of the ANSI tests: .ans files in, and for those the scene's renderer cannot
// check, the cells expected out, written by hand.
namespace vextil::testing {

inline QString fixturePath(const QString& name) {
    return QStringLiteral(VEXTIL_ANSI_FIXTURES "/") + name;
}

inline std::string fixtureBytes(const QString& name) {
    QFile f(fixturePath(name));
    if (!f.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return f.readAll().toStdString();
}

inline QStringList fixtureNames(const QString& folder) {
    return QDir(fixturePath(folder)).entryList({QStringLiteral("*.ans")}, QDir::Files, QDir::Name);
}

inline QString sceneColourText(const ansi::SceneColour& c) {
    if (c.index >= 0)
        return QString::number(c.index);
    return QStringLiteral("#%1").arg(c.rgb, 6, 16, QLatin1Char('0')).toUpper();
}

// "fg:" or "fg: 7 7", as the .cells files write a list.
inline QString listLine(const char* lead, const QStringList& items) {
    return QLatin1String(lead) +
           (items.isEmpty() ? QString() : QLatin1Char(' ') + items.join(QLatin1Char(' ')));
}

// The art in the form of the .cells files: per row "row: glyphs", "fg: …", "bg: …".
inline QString sceneText(const ansi::SceneArt& art) {
    QStringList lines;
    for (const ansi::SceneRow& row : art.rows) {
        QString glyphs;
        QStringList fg, bg;
        for (const ansi::SceneCell& c : row) {
            const char32_t u = ansi::cp437ToUnicode(c.glyph);
            glyphs += QString::fromUcs4(&u, 1);
            fg << sceneColourText(c.fg);
            bg << sceneColourText(c.bg);
        }
        lines << QStringLiteral("row: ") + glyphs << listLine("fg:", fg) << listLine("bg:", bg);
    }
    return lines.join(QLatin1Char('\n'));
}

// A .cells file without its comment lines, in the same form ("row:" alone is an empty row).
inline QString cellsFile(const QString& name) {
    QFile f(fixturePath(name));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("<unreadable>");
    QStringList lines;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('#')) || line.isEmpty())
            continue;
        lines << (line == QLatin1String("row:") ? QStringLiteral("row: ") : line);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace vextil::testing
