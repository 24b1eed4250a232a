// vextil32 show: the art in the terminal, as cat of the ANSI export shows it.
#include "cli/arguments.h"
#include "cli/colour_depth.h"
#include "cli/command_line.h"
#include "cli/document_input.h"
#include "cli/file_pool.h"
#include "cli/output.h"
#include "export/ansi_writer.h"
#include "export/exporter.h"

namespace vextil::cli {

// Turns each document into the bytes of its ANSI export and fits their colours to the chosen depth
// as the last step, so the export itself is the same for every terminal.
int runShow(const QStringList& arguments) {
    QCommandLineParser parser;
    prepareParser(parser,
                  QStringLiteral("Shows the art in the terminal with 24-bit colour, as cat of "
                                 "its ANSI export would."));
    parser.addOption({QStringLiteral("colours"),
                      QStringLiteral("256 or 16 for terminals without 24-bit colour: the "
                                     "nearest colours of their palette."),
                      QStringLiteral("N")});
    if (const std::optional<int> done = parseArguments(parser, arguments))
        return *done;
    ColourDepth depth = ColourDepth::Rgb;
    if (parser.isSet(QStringLiteral("colours"))) {
        // The value is compared as text, so 256 is taken but 0256 is refused. 24bit is accepted
        // too and leaves the depth at Rgb.
        const QString n = parser.value(QStringLiteral("colours"));
        if (n == QLatin1String("256"))
            depth = ColourDepth::Xterm256;
        else if (n == QLatin1String("16"))
            depth = ColourDepth::Basic16;
        else if (n != QLatin1String("24bit"))
            return usageError(arguments,
                              QStringLiteral("--colours takes 256 or 16, not '%1'").arg(n));
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        return usageError(arguments, QStringLiteral("no FILE to show"));
    const int status = forEachFile(int(files.size()), [&](int i, FileResult& r) {
        const std::optional<InputDocument> doc = readInput(files[i]);
        // A file that cannot be read sets its own status and leaves its output empty; the return
        // ends only this call of the lambda.
        if (!doc) {
            r.status = kFileError;
            return;
        }
        const ArtLines lines(*doc);
        exporting::AnsiWriter writer;
        exporting::Exporter exporter(writer, lines);
        QByteArray bytes;
        exporter.exportBytes(bytes);
        // The exporter is not told the depth, so the finished bytes are adapted here.
        bytes = withColourDepth(bytes, depth);
        r.out.assign(bytes.constData(), std::size_t(bytes.size()));
    });
    // The status of the files counts only when the output has arrived; a failed flush gives
    // kFileError instead.
    return flushStdout() ? status : kFileError;
}

} // namespace vextil::cli
