// vextil32 rewrite: every line that painting could write back, with the shortest codes.
#include "cli/arguments.h"
#include "cli/command_line.h"
#include "cli/document_input.h"
#include "cli/file_pool.h"
#include "cli/output.h"
#include "cli/sender_options.h"
#include "irc/message_limit.h"
#include "paint/rewrite.h"

#include <QDir>
#include <QFileInfo>

namespace vextil::cli {

namespace {

// Of the lines that send a message, how many arrive whole.
struct Fit {
    // Counted only for lines that are also in sent, so it never exceeds sent.
    int fitting = 0;
    int sent = 0;
};

// A line that sends no message changes neither figure, so such lines do not lower the share that
// fits.
void count(Fit& fit, std::string_view line, int limit) {
    const std::optional<std::string> sent = irc::sentText(line);
    if (!sent)
        return;
    ++fit.sent;
    // The size is in bytes, and a line of exactly the limit fits. The signed cast matters if the
    // limit is negative: compared as unsigned, -5 would become a huge number and every line would
    // seem to fit.
    if (static_cast<long long>(sent->size()) <= limit)
        ++fit.fitting;
}

// The new text of a document with its figures before and after, both counted against the same
// limit so that they can be compared.
struct Rewrite {
    std::string bytes;
    Fit before;
    Fit after;
};

Rewrite rewriteDocument(const InputDocument& doc, int limit) {
    const paint::Charset charset =
        doc.format.encoding == text::Encoding::Utf8 ? paint::Charset::Utf8 : paint::Charset::Cp1252;
    Rewrite r;
    r.bytes.reserve(doc.bytes.size());
    bool first = true;
    for (const std::string_view line : doc.lines()) {
        // The break goes in front of every line but the first, so three lines get two breaks and
        // none is added after the last.
        if (!first)
            r.bytes += doc.format.breakBytes();
        first = false;
        const std::string written = paint::rewriteLine(line, charset);
        count(r.before, line, limit);
        count(r.after, written, limit);
        r.bytes += written;
    }
    return r;
}

// The total comes from the rewritten lines; the old ones give only their fitting count. With 9 of
// 10 fitting now and 7 earlier it reads "9 of 10 lines fit in one message (7 before)". The line
// break at the end is for standard output; rewriteOne chops it off for complain, which adds its
// own.
QString summary(const InputDocument& doc, const Rewrite& r) {
    return QStringLiteral("%1: %2 bytes before, %3 after; %4 of %5 lines fit in one message "
                          "(%6 before)\n")
        .arg(shownName(doc.path))
        .arg(doc.bytes.size())
        .arg(r.bytes.size())
        .arg(r.after.fitting)
        .arg(r.after.sent)
        .arg(r.before.fitting);
}

} // namespace

namespace {

// Rewrites one file to its output ("-" for standard output; in place, a file whose bytes stay
// is not written) and gives its figures.
int rewriteOne(const QString& input, const QString& output, bool inPlace, const SenderNames& names,
               std::string& out) {
    const std::optional<InputDocument> doc = readInput(input);
    if (!doc)
        return kFileError;
    const Rewrite r = rewriteDocument(*doc, irc::playbackLimit(names.nick, names.channel));
    const bool toStdout = output == QLatin1String("-");
    // A file that stays the same counts as a success, and its figures are still given.
    const bool unchangedInPlace = inPlace && r.bytes == doc->bytes;
    if (!unchangedInPlace && !writeOutput(output, r.bytes))
        return kFileError;
    const std::string figures = summary(*doc, r).toStdString();
    // Standard output carries the text then, and the figures go beside it.
    if (toStdout)
        complain(QString::fromStdString(figures).chopped(1));
    else
        out += figures;
    return kDone;
}

} // namespace

int runRewrite(const QStringList& arguments) {
    QCommandLineParser parser;
    prepareParser(parser,
                  QStringLiteral("Writes every line again with the shortest codes that keep its "
                                 "look, as painting writes lines back, so that spaces at the end "
                                 "survive servers that trim them. Lines with IRC commands, sample "
                                 "variables or bytes no cell holds are kept as they are, and so is "
                                 "every line the new codes would not give back exactly. Prints "
                                 "the bytes before and after and how many lines fit in one "
                                 "message. The text goes to standard output unless -o, -d or "
                                 "--in-place says otherwise; many files take -d or --in-place."));
    parser.addOption({{QStringLiteral("o"), QStringLiteral("output")},
                      QStringLiteral("The file to write; - is standard output."),
                      QStringLiteral("OUT")});
    parser.addOption({{QStringLiteral("d"), QStringLiteral("directory")},
                      QStringLiteral("The folder that takes each FILE rewritten, under its name."),
                      QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("in-place"), QStringLiteral("Rewrite each FILE itself.")});
    addSenderOptions(parser, QStringLiteral("the lines are sent as, for the message limit"));
    if (const std::optional<int> done = parseArguments(parser, arguments))
        return *done;
    const QStringList files = parser.positionalArguments();
    const bool inPlace = parser.isSet(QStringLiteral("in-place"));
    const bool toFile = parser.isSet(QStringLiteral("output"));
    const bool toDir = parser.isSet(QStringLiteral("directory"));
    if (files.isEmpty())
        return usageError(arguments, QStringLiteral("no FILE to rewrite"));
    // Each flag adds 1, so -o together with -d gives 2 and is refused, while one of them or none
    // passes.
    if (int(inPlace) + int(toFile) + int(toDir) > 1)
        return usageError(arguments, QStringLiteral("-o, -d and --in-place cannot go together"));
    // Without -d or --in-place there is a single destination, which cannot take several documents.
    if (files.size() > 1 && !inPlace && !toDir)
        return usageError(arguments, QStringLiteral("many FILEs take -d or --in-place"));
    // Both ways take the output's name from the input's, and standard input has none. With -o, or
    // with no output option, "-" remains a valid input.
    if ((inPlace || toDir) && files.contains(QStringLiteral("-")))
        return usageError(arguments, QStringLiteral("standard input has no file to rewrite into"));
    const QDir dir(parser.value(QStringLiteral("directory")));
    // The folder has to exist already, as it is not created here. Checking it once, before the
    // first file is read, gives one message instead of one for each file.
    if (toDir && !QFileInfo(dir.path()).isDir()) {
        complain(dir.path(), QStringLiteral("is no folder to write into"));
        return kFileError;
    }
    const SenderNames names = senderNames(parser);
    const int status = forEachFile(int(files.size()), [&](int i, FileResult& r) {
        const QString& file = files[i];
        // Standard output is the fallback when no option names a place. With -d only the last part
        // of the path is kept: art/a.txt with -d out goes to out/a.txt. Only a single file can end
        // up on standard output, since many files were refused above without -d or --in-place.
        QString output = QStringLiteral("-");
        if (inPlace)
            output = file;
        else if (toDir)
            output = dir.filePath(QFileInfo(file).fileName());
        else if (toFile)
            output = parser.value(QStringLiteral("output"));
        r.status = rewriteOne(file, output, inPlace, names, r.out);
    });
    // Text may still lie in the buffer, so a failed flush turns even a successful run into
    // kFileError.
    return flushStdout() ? status : kFileError;
}

} // namespace vextil::cli
