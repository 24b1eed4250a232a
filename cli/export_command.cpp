// vextil32 export: the art window's exports, written by the same writers with the same font.
#include "cli/arguments.h"
#include "cli/command_line.h"
#include "cli/document_input.h"
#include "cli/file_pool.h"
#include "cli/output.h"
#include "export/exporter.h"
#include "export/make_writer.h"
#include "ui/art_font.h"

#include <QDir>
#include <QFileInfo>

namespace vextil::cli {

namespace {

// Matches the suffix or the name of a format without regard to case, so PNG works as png does. A
// new format is accepted only once it stands in the list below.
std::optional<exporting::ExportFormat> formatNamed(const QString& name) {
    using exporting::ExportFormat;
    for (const ExportFormat f : {ExportFormat::Png, ExportFormat::Html, ExportFormat::Ansi})
        if (name.compare(exporting::formatSuffix(f), Qt::CaseInsensitive) == 0 ||
            name.compare(exporting::formatName(f), Qt::CaseInsensitive) == 0)
            return f;
    return std::nullopt;
}

// What the files of one run share; the workers read it at the same time and do not change it.
struct ExportJob {
    exporting::ExportFormat format = exporting::ExportFormat::Html;
    exporting::ExportChoices choices;
};

// The page's title as the window gives it: the name of the file written, else the document's.
QString titleFor(const QString& input, const QString& output) {
    // For input art.v2.txt written to art.v2.html the title is art.v2, as completeBaseName drops
    // only the last ending. With output - the input's name serves, and with both - the title is
    // empty.
    const QString named = output != QLatin1String("-") ? output : input;
    return named == QLatin1String("-") ? QString() : QFileInfo(named).completeBaseName();
}

// Takes one file from reading to writing, inside a forEachFile worker. Messages go through
// complain into that file's result, and the returned status becomes the file's own, so one failure
// leaves the other files running.
int exportOne(const ExportJob& job, const QString& input, const QString& output) {
    const std::optional<InputDocument> doc = readInput(input);
    if (!doc)
        return kFileError;
    // lines holds views into doc, and the exporter works on both lines and the writer, so these
    // are declared in the order they depend on each other.
    const ArtLines lines(*doc);
    const std::unique_ptr<exporting::ExportWriter> writer =
        exporting::makeWriter(job.format, job.choices, ui::artFont(), titleFor(input, output));
    exporting::Exporter exporter(*writer, lines);
    QByteArray bytes;
    const exporting::ExportResult result = exporter.exportBytes(bytes);
    // The export is built in memory first: a failure returns here before writeOutput is called,
    // and the output is left alone.
    if (result.status != exporting::ExportResult::Status::Written) {
        complain(input, QStringLiteral("could not be exported: %1").arg(result.message));
        return kFileError;
    }
    // The explicit size keeps zero bytes, which a PNG contains, from ending the data.
    return writeOutput(output, std::string_view(bytes.constData(), std::size_t(bytes.size())))
               ? kDone
               : kFileError;
}

// Where each input goes: -o OUT for one file, into -d DIR under its own name with the
// format's ending, else beside it (standard input to standard output).
std::optional<QStringList> outputsFor(const QCommandLineParser& parser, const QStringList& inputs,
                                      exporting::ExportFormat format, const QStringList& arguments,
                                      int& failure) {
    // Wrong use is the default reason; only the missing folder changes it to kFileError.
    failure = kUsage;
    const bool toFile = parser.isSet(QStringLiteral("output"));
    const bool toDir = parser.isSet(QStringLiteral("directory"));
    if (toFile && toDir) {
        usageError(arguments, QStringLiteral("-o and -d cannot go together"));
        return std::nullopt;
    }
    if (toFile && inputs.size() > 1) {
        usageError(arguments, QStringLiteral("-o takes one FILE; many go into a folder with -d"));
        return std::nullopt;
    }
    // Without -d the value is empty and dir goes unused.
    const QDir dir(parser.value(QStringLiteral("directory")));
    if (toDir && !QFileInfo(dir.path()).isDir()) {
        complain(dir.path(), QStringLiteral("is no folder to write into"));
        failure = kFileError;
        return std::nullopt;
    }
    QStringList outputs;
    for (const QString& input : inputs) {
        // With -o there is at most one input by now, checked above, so OUT is not given to two
        // files.
        if (toFile) {
            outputs << parser.value(QStringLiteral("output"));
        } else if (input == QLatin1String("-")) {
            if (toDir) {
                usageError(arguments, QStringLiteral("standard input has no name to take into -d"));
                return std::nullopt;
            }
            outputs << QStringLiteral("-");
        } else if (toDir) {
            // Only the file name of the offered path is kept, so the folder of FILE plays no part
            // in where the export lands.
            outputs << dir.filePath(QFileInfo(exporting::offeredPath(input, format)).fileName());
        } else {
            outputs << exporting::offeredPath(input, format);
        }
    }
    return outputs;
}

} // namespace

// Settles the format, the zoom, the inputs and every output path before the first file is read, so
// a wrong use ends the command with nothing written. Then forEachFile runs exportOne for each
// input, and the highest status among the files is the exit status.
int runExport(const QStringList& arguments) {
    QCommandLineParser parser;
    prepareParser(parser,
                  QStringLiteral("Exports art as the art window's File menu does: a PNG picture, a "
                                 "self-contained HTML page or ANSI text for terminals, the same "
                                 "bytes and pixels. Without -o or -d, FILE.png, FILE.html or "
                                 "FILE.ans is written beside FILE; standard input goes to standard "
                                 "output."));
    parser.addOption({QStringLiteral("to"), QStringLiteral("The format: png, html or ansi."),
                      QStringLiteral("FORMAT")});
    parser.addOption({QStringLiteral("zoom"),
                      QStringLiteral("1 or 2: the cell size of a picture or page (default 1)."),
                      QStringLiteral("N"), QStringLiteral("1")});
    parser.addOption(
        {QStringLiteral("dark"),
         QStringLiteral("The default colours of dark clients (light grey on black).")});
    parser.addOption({{QStringLiteral("o"), QStringLiteral("output")},
                      QStringLiteral("The file to write; - is standard output."),
                      QStringLiteral("OUT")});
    parser.addOption({{QStringLiteral("d"), QStringLiteral("directory")},
                      QStringLiteral("The folder that takes an export of each FILE."),
                      QStringLiteral("DIR")});
    if (const std::optional<int> done = parseArguments(parser, arguments))
        return *done;
    if (!parser.isSet(QStringLiteral("to")))
        return usageError(arguments, QStringLiteral("--to png, html or ansi is needed"));
    ExportJob job;
    if (const auto format = formatNamed(parser.value(QStringLiteral("to"))))
        job.format = *format;
    else
        return usageError(arguments, QStringLiteral("--to takes png, html or ansi, not '%1'")
                                         .arg(parser.value(QStringLiteral("to"))));
    // The declared default of 1 stands in when the option is missing, so an empty result means a
    // refused value.
    const std::optional<int> zoom = numberOption(parser, QStringLiteral("zoom"), 1, 2, arguments);
    if (!zoom)
        return kUsage;
    job.choices.zoom = *zoom;
    job.choices.scheme =
        parser.isSet(QStringLiteral("dark")) ? art::Scheme::Dark : art::Scheme::Light;
    const QStringList inputs = parser.positionalArguments();
    if (inputs.isEmpty())
        return usageError(arguments, QStringLiteral("no FILE to export"));
    int failure = kDone;
    // outputs has one entry for each input, in the same order, which lets the workers pair them by
    // index.
    const std::optional<QStringList> outputs =
        outputsFor(parser, inputs, job.format, arguments, failure);
    if (!outputs)
        return failure;
    return forEachFile(int(inputs.size()), [&](int i, FileResult& r) {
        r.status = exportOne(job, inputs[i], outputs->at(i));
    });
}

} // namespace vextil::cli
