/*
 * Gives subcommands one way to set up a parser, read their arguments and report wrong use. A
 * command calls prepareParser, adds its own options, then calls parseArguments and stops if that
 * returns a status. Usage messages and the help text take the command's name from the first
 * argument, so the list must not be empty.
 */
#include "cli/arguments.h"

#include "cli/command_line.h"
#include "cli/output.h"

#include <QCoreApplication>

namespace vextil::cli {

void prepareParser(QCommandLineParser& parser, const QString& description, const QString& files) {
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("The art files; - is standard input."), files);
}

std::optional<int> parseArguments(QCommandLineParser& parser, const QStringList& arguments) {
    if (!parser.parse(arguments))
        return usageError(arguments, parser.errorText());
    // addHelpOption defines --help-all as well, and parse(), unlike process(), acts on neither, so
    // both are handled here.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        QString text = parser.helpText();
        // The parser names the program by the path it was started as; the command reads better.
        const QString started = QCoreApplication::arguments().constFirst();
        const qsizetype at = text.indexOf(started);
        if (at >= 0)
            text.replace(at, started.size(), arguments.constFirst());
        writeStdout(text.toStdString());
        return kDone;
    }
    return std::nullopt;
}

int usageError(const QStringList& arguments, const QString& what) {
    complain(what + QStringLiteral(" (see '") + arguments.constFirst() +
             QStringLiteral(" --help')"));
    return kUsage;
}

std::optional<int> numberOption(const QCommandLineParser& parser, const QString& name, int low,
                                int high, const QStringList& arguments) {
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    // toInt leaves ok false for empty or non-numeric text. Both bounds are included: with 0 to 98,
    // 98 passes and 99 is refused.
    if (ok && value >= low && value <= high)
        return value;
    usageError(arguments, QStringLiteral("--%1 takes a number from %2 to %3, not '%4'")
                              .arg(name)
                              .arg(low)
                              .arg(high)
                              .arg(parser.value(name)));
    return std::nullopt;
}

} // namespace vextil::cli
