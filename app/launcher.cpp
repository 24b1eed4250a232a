// vextil32 itself: starts the command line alone (vextil32-cli) for a command that needs neither
// the windows nor Qt Network, and the whole program otherwise (the editor, play). A command
// then loads a dozen libraries fewer, which is a good part of its time; this program loads no
// Qt (nor the C++ library) and hands its arguments on unchanged.
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

enum class Needs { Core, Fonts, Network };

struct Command {
    const char* name;
    Needs needs;
};

constexpr Command kCommands[] = {
#define VEXTIL_SUBCOMMAND(name, function, needs, summary) {#name, Needs::needs},
#include "cli/subcommands.def"
#undef VEXTIL_SUBCOMMAND
};

bool endsInNoCase(const char* text, const char* end) {
    const std::size_t n = std::strlen(text);
    const std::size_t m = std::strlen(end);
    return n >= m && strcasecmp(text + n - m, end) == 0;
}

// Whether the import program without Qt may take these arguments: a PNG or JPEG named, a width
// given and standard output among them. It hands on anything else itself, as the command line
// gives the same; this spares what it would hand on its start (a millisecond and a half).
bool mayImportWithoutQt(int argc, char* argv[]) {
    bool picture = false;
    bool width = false;
    bool standardOutput = false;
    for (int i = 2; i < argc; ++i) {
        const char* a = argv[i];
        picture = picture || endsInNoCase(a, ".png") || endsInNoCase(a, ".jpg") ||
                  endsInNoCase(a, ".jpeg");
        width = width || std::strncmp(a, "--width", 7) == 0;
        standardOutput = standardOutput || std::strcmp(a, "-") == 0 || endsInNoCase(a, "=-");
    }
    return picture && width && standardOutput;
}

// The program for the arguments: import without Qt (which hands on what it cannot do), the
// command line alone, or the whole program.
const char* programFor(int argc, char* argv[]) {
    const char* first = argv[1];
    if (std::strcmp(first, "import") == 0 && mayImportWithoutQt(argc, argv))
        return "vextil32-import";
    for (const char* option : {"--help", "-h", "--version", "-v"})
        if (std::strcmp(first, option) == 0)
            return "vextil32-cli";
    for (const Command& c : kCommands)
        if (std::strcmp(first, c.name) == 0)
            return c.needs != Needs::Network ? "vextil32-cli" : "vextil32";
    return "vextil32";
}

// This program's folder, into `folder`; empty when the system does not tell.
void ownFolder(char (&folder)[PATH_MAX]) {
    const ssize_t n = readlink("/proc/self/exe", folder, sizeof folder - 1);
    folder[n > 0 ? n : 0] = '\0';
    if (char* slash = std::strrchr(folder, '/'))
        *slash = '\0';
}

} // namespace

int main(int argc, char* argv[]) {
    const char* name = argc > 1 ? programFor(argc, argv) : "vextil32";
    char folder[PATH_MAX];
    ownFolder(folder);
    // In a build they lie in libexec/vextil32 below this program; installed, in the system's
    // folder of private programs.
    for (const char* under : {"libexec/vextil32", VEXTIL_PROGRAMS_FROM_BIN}) {
        char path[PATH_MAX];
        const int length = std::snprintf(path, sizeof path, "%s/%s/%s", folder, under, name);
        if (length > 0 && length < static_cast<int>(sizeof path))
            execv(path, argv);
    }
    std::fprintf(stderr, "vextil32: %s could not be started: %s\n", name, std::strerror(errno));
    return 127;
}
