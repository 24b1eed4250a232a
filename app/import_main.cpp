// `vextil32 import` without Qt: what the launcher starts for import. A PNG or JPEG file to
// standard output it converts itself; everything else (other formats, a file to write, the
// default width, --help, any doubt) it hands on, arguments unchanged, to the command line.
#include "plainimport/quick_import.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    if (const std::optional<int> status = vextil::plainimport::runQuickImport(argc, argv))
        return *status;
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    path[n > 0 ? n : 0] = '\0';
    char* slash = std::strrchr(path, '/');
    constexpr char kProgram[] = "vextil32-cli";
    if (slash && static_cast<std::size_t>(slash + 1 - path) + sizeof kProgram <= sizeof path) {
        std::memcpy(slash + 1, kProgram, sizeof kProgram);
        execv(path, argv);
    }
    std::fprintf(stderr, "vextil32: %s could not be started: %s\n", kProgram, std::strerror(errno));
    return 127;
}
