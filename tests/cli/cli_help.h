#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace vextil::testing {

// The part of a --help text under `heading` ("Options:", "Commands:"), up to its blank line.
inline QString helpSection(const QByteArray& help, const QString& heading) {
    const QString text = QString::fromLocal8Bit(help);
    const qsizetype start = text.indexOf(heading);
    if (start < 0)
        return {};
    const QString rest = text.mid(start);
    return rest.left(rest.indexOf(QStringLiteral("\n\n")));
}

// The options a --help lists, each with its other names ({"-o", "--output"}), without Qt's
// -h and --help-all.
inline QList<QStringList> helpOptionNames(const QByteArray& help) {
    static const QRegularExpression option(QStringLiteral("^  (?:(-\\w), )?(--?[\\w-]+)"),
                                           QRegularExpression::MultilineOption);
    QList<QStringList> options;
    for (auto it = option.globalMatch(helpSection(help, QStringLiteral("Options:")));
         it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QStringList names;
        for (const QString& name : {m.captured(1), m.captured(2)})
            if (!name.isEmpty() && name != QLatin1String("-h") &&
                name != QLatin1String("--help-all"))
                names << name;
        if (!names.isEmpty())
            options << names;
    }
    return options;
}

// The commands `vextil32 --help` lists, sorted.
inline QStringList helpCommandNames(const QByteArray& help) {
    static const QRegularExpression command(QStringLiteral("^  (\\w+) "),
                                            QRegularExpression::MultilineOption);
    QStringList commands;
    for (auto it = command.globalMatch(helpSection(help, QStringLiteral("Commands:")));
         it.hasNext();)
        commands << it.next().captured(1);
    commands.sort();
    return commands;
}

} // namespace vextil::testing
