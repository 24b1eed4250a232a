#pragma once

#include "cli/command_line.h"

namespace vextil::cli {

// The runners of the commands that need Qt Network (play), for runCommandLine: only the whole
// program links them, so that the command line alone loads no network libraries.
const Runner* networkRunners();

} // namespace vextil::cli
