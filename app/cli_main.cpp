// The command line alone, without the windows and Qt Network: what `vextil32 COMMAND` starts
// for every command that needs neither.
#include "cli/command_line.h"
#include "cli/output.h"

int main(int argc, char* argv[]) {
    if (const std::optional<int> status = vextil::cli::runCommandLine(argc, argv))
        return *status;
    vextil::cli::complain(QStringLiteral("vextil32-cli runs commands; the editor is vextil32"));
    return vextil::cli::kUsage;
}
