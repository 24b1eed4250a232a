#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vextil::cli {

// Exit statuses of every subcommand.
enum Exit : int {
    kDone = 0,
    kFindings = 1, // something was found (check), or a play did not go through
    kUsage = 2,
    kFileError = 3, // a file could not be read or written
};

// What runs one subcommand, given its arguments (the first its name).
using Runner = int (*)(const QStringList& arguments);

// Runs the command line when the arguments ask for it: a subcommand, --help or --version.
// Nothing when they do not (no argument, or a file to open), and the editor starts instead.
// Called before any Qt application exists: it makes the one the subcommand needs. The commands
// that need Qt Network run only where their runners are given (`networkRunners()`).
std::optional<int> runCommandLine(int argc, char* argv[], const Runner* networkRunners = nullptr);

// The file `vextil32 FILE` opens in the editor, from the arguments Qt left: the first one.
QString fileToOpen(const QStringList& arguments);

} // namespace vextil::cli
