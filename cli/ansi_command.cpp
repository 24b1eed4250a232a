// vextil32 ansi: ANSI art (.ans, .asc, .nfo, .diz) as IRC art, as File > Import ANSI… reads it.
#include "ansi/scene_import.h"
#include "cli/arguments.h"
#include "cli/command_line.h"
#include "cli/output.h"
#include "document/capacity.h"

#include <QFile>

namespace vextil::cli {

// Converts one ANSI art file to IRC art and writes it to standard output or to the file named with
// -o. The arguments are checked first, so a wrong use returns before the file is touched. A file
// that is too large, cannot be opened or does not import ends with kFileError after a message that
// names it.
int runAnsi(const QStringList& arguments) {
    QCommandLineParser parser;
    prepareParser(parser,
                  QStringLiteral("Converts ANSI art into IRC art (UTF-8), as File > Import ANSI… "
                                 "does."),
                  QStringLiteral("FILE"));
    parser.addOption({QStringLiteral("colours"),
                      QStringLiteral("16 (the classic IRC colours, the default) or 99."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("o"),
                      QStringLiteral("The file to write the art to (default: standard output)."),
                      QStringLiteral("FILE")});
    if (const std::optional<int> done = parseArguments(parser, arguments))
        return *done;
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return usageError(arguments, QStringLiteral("one FILE to convert"));
    const QString colours = parser.value(QStringLiteral("colours"));
    // Without the option the value is empty, which must pass here and means the classic colours
    // below. An empty value given explicitly is refused.
    if (parser.isSet(QStringLiteral("colours")) && colours != QLatin1String("16") &&
        colours != QLatin1String("99"))
        return usageError(arguments,
                          QStringLiteral("--colours takes 16 or 99, not '%1'").arg(colours));
    QFile file(files[0]);
    // Checked before opening, so that an oversized file is never read into memory. A missing file
    // has size 0, passes and is reported by open().
    if (file.size() > document::capacity::kDocumentBytes) {
        complain(files[0], ansi::fileTooLarge(file.size()));
        return kFileError;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        complain(files[0], file.errorString());
        return kFileError;
    }
    const QByteArray bytes = file.readAll();
    const ansi::SceneImport imported = ansi::importScene(
        std::string_view(bytes.constData(), std::size_t(bytes.size())),
        colours == QLatin1String("99") ? ansi::IrcColours::All : ansi::IrcColours::Classic, "\n");
    if (!imported.ok()) {
        complain(files[0], imported.error);
        return kFileError;
    }
    // The final line break is added only when there are rows.
    const std::string text = imported.text + (imported.rows.empty() ? "" : "\n");
    // Counts as done only when the flush succeeds too, since buffered output can still fail there.
    if (!parser.isSet(QStringLiteral("o")))
        return writeStdout(text) && flushStdout() ? kDone : kFileError;
    return writeOutput(parser.value(QStringLiteral("o")), text) ? kDone : kFileError;
}

} // namespace vextil::cli
