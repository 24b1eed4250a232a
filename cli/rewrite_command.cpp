// vextil32 rewrite: every line that painting could write back, with the shortest codes.
#include "cli/arguments.h"
#include "cli/command_line.h"
#include "cli/document_input.h"
#include "cli/output.h"
#include "cli/sender_options.h"
#include "irc/message_limit.h"
#include "paint/rewrite.h"

namespace vextil::cli {

namespace {

// Of the lines that send a message, how many arrive whole.
struct Fit {
    int fitting = 0;
    int sent = 0;
};

void count(Fit& fit, std::string_view line, int limit) {
    const std::optional<std::string> sent = irc::sentText(line);
    if (!sent)
        return;
    ++fit.sent;
    if (static_cast<long long>(sent->size()) <= limit)
        ++fit.fitting;
}

struct Rewrite {
    std::string bytes;
    Fit before;
    Fit after;
};

Rewrite rewriteDocument(const InputDocument& doc, int limit) {
    const paint::Charset charset =
        doc.format.encoding == Encoding::Utf8 ? paint::Charset::Utf8 : paint::Charset::Cp1252;
    Rewrite r;
    r.bytes.reserve(doc.bytes.size());
    bool first = true;
    for (const std::string_view line : doc.lines()) {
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

int runRewrite(const QStringList& arguments) {
    QCommandLineParser parser;
    prepareParser(parser,
                  QStringLiteral("Writes every line again with the shortest codes that keep its "
                                 "look, as painting writes lines back, so that spaces at the end "
                                 "survive servers that trim them. Lines with IRC commands, sample "
                                 "variables or bytes no cell holds are kept as they are, and so is "
                                 "every line the new codes would not give back exactly. Prints "
                                 "the bytes before and after and how many lines fit in one "
                                 "message. The text goes to standard output unless -o or "
                                 "--in-place says otherwise."),
                  QStringLiteral("FILE"));
    parser.addOption({{QStringLiteral("o"), QStringLiteral("output")},
                      QStringLiteral("The file to write; - is standard output."),
                      QStringLiteral("OUT")});
    parser.addOption({QStringLiteral("in-place"), QStringLiteral("Rewrite FILE itself.")});
    addSenderOptions(parser, QStringLiteral("the lines are sent as, for the message limit"));
    if (const std::optional<int> done = parseArguments(parser, arguments))
        return *done;
    const QStringList files = parser.positionalArguments();
    const bool inPlace = parser.isSet(QStringLiteral("in-place"));
    if (files.size() != 1)
        return usageError(arguments, QStringLiteral("rewrite takes one FILE"));
    if (inPlace && parser.isSet(QStringLiteral("output")))
        return usageError(arguments, QStringLiteral("-o and --in-place cannot go together"));
    if (inPlace && files.first() == QLatin1String("-"))
        return usageError(arguments, QStringLiteral("standard input cannot be rewritten in place"));
    const std::optional<InputDocument> doc = readInput(files.first());
    if (!doc)
        return kFileError;
    const SenderNames names = senderNames(parser);
    const Rewrite r = rewriteDocument(*doc, irc::playbackLimit(names.nick, names.channel));
    const QString output = inPlace ? doc->path : parser.value(QStringLiteral("output"));
    const bool toStdout = output.isEmpty() || output == QLatin1String("-");
    // Standard output carries the text then, and the figures go beside it.
    const bool unchangedInPlace = inPlace && r.bytes == doc->bytes;
    if (!unchangedInPlace && !writeOutput(toStdout ? QStringLiteral("-") : output, r.bytes))
        return kFileError;
    const std::string figures = summary(*doc, r).toStdString();
    if (toStdout)
        complain(QString::fromStdString(figures).chopped(1));
    else if (!writeStdout(figures) || !flushStdout())
        return kFileError;
    return kDone;
}

} // namespace vextil::cli
