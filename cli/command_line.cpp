#include "cli/command_line.h"

#include "cli/output.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vextil::cli {

namespace {

enum class Needs { Core, Fonts, Network };

struct Subcommand {
    const char* name;
    Runner run; // none for a command that needs Qt Network: those are linked apart
    Needs needs;
    const char* summary;
};

} // namespace

#define VEXTIL_SUBCOMMAND(name, function, needs, summary)                                          \
    int function(const QStringList& arguments);
#include "cli/subcommands.def"
#undef VEXTIL_SUBCOMMAND

namespace {

#define VEXTIL_RUNNER_Core(function) &function
#define VEXTIL_RUNNER_Fonts(function) &function
#define VEXTIL_RUNNER_Network(function) nullptr

constexpr Subcommand kSubcommands[] = {
#define VEXTIL_SUBCOMMAND(name, function, needs, summary)                                          \
    {#name, VEXTIL_RUNNER_##needs(function), Needs::needs, summary},
#include "cli/subcommands.def"
#undef VEXTIL_SUBCOMMAND
};

const Subcommand* find(const char* name) {
    for (const Subcommand& s : kSubcommands)
        if (std::strcmp(s.name, name) == 0)
            return &s;
    return nullptr;
}

QString versionText() {
    return QStringLiteral("vextil32 %1\n").arg(QStringLiteral(VEXTIL_VERSION));
}

QString usageText() {
    QString text = QStringLiteral("Usage: vextil32 [FILE]\n"
                                  "       vextil32 COMMAND [options] FILE...\n\n"
                                  "Without a command, starts the editor, with FILE open.\n\n"
                                  "Commands:\n");
    for (const Subcommand& s : kSubcommands)
        text += QStringLiteral("  %1  %2\n")
                    .arg(QLatin1String(s.name), -8)
                    .arg(QLatin1String(s.summary));
    text += QStringLiteral("\n'vextil32 COMMAND --help' tells more of each. Exit status: 0 done, 1 "
                           "findings, 2 wrong usage, 3 a file could not be read or written.\n");
    return text;
}

// Qt's own notes (a runtime folder it made up, a font it substituted) are not the command's
// output; they show with VEXTIL_DEBUG set. Critical and fatal messages always do.
void quietQtNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
    static const bool shown = qEnvironmentVariableIsSet("VEXTIL_DEBUG");
    if (type == QtCriticalMsg || type == QtFatalMsg || shown)
        complain(message);
}

std::unique_ptr<QCoreApplication> makeApplication(Needs needs, int& argc, char* argv[]) {
    if (needs != Needs::Fonts)
        return std::make_unique<QCoreApplication>(argc, argv);
    // Drawing needs fonts, not a screen: the offscreen platform draws as the window's export
    // does in tests, without $DISPLAY.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

std::optional<int> runCommandLine(int argc, char* argv[], const Runner* networkRunners) {
    if (argc < 2)
        return std::nullopt;
    const char* first = argv[1];
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
        writeStdout(usageText().toStdString());
        return kDone;
    }
    if (std::strcmp(first, "--version") == 0 || std::strcmp(first, "-v") == 0) {
        writeStdout(versionText().toStdString());
        return kDone;
    }
    const Subcommand* command = find(first);
    if (!command)
        return std::nullopt;
    Runner run = command->run;
    if (!run && networkRunners)
        run = networkRunners[command - kSubcommands];
    if (!run) {
        complain(QStringLiteral("%1 is not part of this program; run it as vextil32 %1")
                     .arg(QLatin1String(first)));
        return kUsage;
    }
    qInstallMessageHandler(quietQtNotes);
    const std::unique_ptr<QCoreApplication> app = makeApplication(command->needs, argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vextil32"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VEXTIL_VERSION));
    QStringList arguments = QCoreApplication::arguments();
    // The parser's usage line names the command, not the path the program was started by.
    arguments.removeFirst();
    arguments.first() = QStringLiteral("vextil32 ") + arguments.first();
    const int status = run(arguments);
#ifndef __SANITIZE_ADDRESS__
    // The command's output is written and flushed: taking Qt and its libraries down would only
    // add a few milliseconds to every command (a twentieth of an import). A sanitized build
    // still does, for its check of leaks.
    std::fflush(nullptr);
    std::_Exit(status);
#endif
    return status;
}

QString fileToOpen(const QStringList& arguments) {
    return arguments.size() > 1 ? arguments.at(1) : QString();
}

} // namespace vextil::cli
