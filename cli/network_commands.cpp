/*
 * Expands the subcommand list twice: first to declare each command's function, then to build a
 * table in the list's order, which holds a function's address for Network rows and null for Core
 * and Fonts rows.
 */
#include "cli/network_commands.h"

namespace vextil::cli {

#define VEXTIL_SUBCOMMAND(name, function, needs, summary)                                          \
    int function(const QStringList& arguments);
#include "cli/subcommands.def"
#undef VEXTIL_SUBCOMMAND

namespace {

#define VEXTIL_RUNNER_Core(function) nullptr
#define VEXTIL_RUNNER_Fonts(function) nullptr
#define VEXTIL_RUNNER_Network(function) &function

constexpr Runner kRunners[] = {
#define VEXTIL_SUBCOMMAND(name, function, needs, summary) VEXTIL_RUNNER_##needs(function),
#include "cli/subcommands.def"
#undef VEXTIL_SUBCOMMAND
};

} // namespace

const Runner* networkRunners() {
    return kRunners;
}

} // namespace vextil::cli
