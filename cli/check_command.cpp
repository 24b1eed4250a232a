// vextil32 check: the art window's line check over files, printed as a compiler prints.
#include "cli/arguments.h"
#include "cli/command_line.h"
#include "cli/document_input.h"
#include "cli/file_pool.h"
#include "cli/output.h"
#include "cli/sender_options.h"
#include "irc/line_check.h"
#include "irc/message_limit.h"

#include <string>

namespace vextil::cli {

namespace {

// The finding's text without the "line N: " the art window's tooltip begins with.
std::string_view withoutLinePrefix(std::string_view text) {
    if (text.starts_with("line ")) {
        const std::size_t colon = text.find(": ");
        if (colon != std::string_view::npos)
            return text.substr(colon + 2);
    }
    return text;
}

// Prints every finding of the document; whether there was any.
bool checkDocument(const InputDocument& doc, const SenderNames& names, std::string& out) {
    irc::LineCheckContext context;
    context.nick = names.nick;
    context.channel = names.channel;
    context.cp1252Document = doc.format.encoding == text::Encoding::Cp1252;
    const int limit = irc::playbackLimit(context.nick, context.channel);
    const std::string name = shownName(doc.path).toStdString();
    bool found = false;
    int number = 0;
    static const irc::RunOnCodes kNoRunOns;
    for (const std::string_view line : doc.lines()) {
        ++number;
        // As the art window checks a file it opened: a two-digit number in a file is the colour
        // it reads as (the program writes colours 16-98 so), only edits can run a digit on.
        for (const irc::Finding& f : irc::checkLine(line, number, limit, context, &kNoRunOns)) {
            out += name;
            out += ':';
            out += std::to_string(number);
            out += ": ";
            out += withoutLinePrefix(f.text);
            out += '\n';
            found = true;
        }
    }
    return found;
}

} // namespace

int runCheck(const QStringList& arguments) {
    QCommandLineParser parser;
    prepareParser(
        parser, QStringLiteral("Checks every line as the art window does: too long to arrive in "
                               "one message, ambiguous colour numbers, Windows-1252 text that "
                               "clients read as UTF-8, shown spaces at the end that servers drop. "
                               "Prints FILE:LINE: message for each; exits with 1 when anything "
                               "was found."));
    addSenderOptions(parser, QStringLiteral("the lines are sent as"));
    if (const std::optional<int> done = parseArguments(parser, arguments))
        return *done;
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        return usageError(arguments, QStringLiteral("no FILE to check"));
    const SenderNames names = senderNames(parser);
    const int status = forEachFile(int(files.size()), [&](int i, FileResult& r) {
        const std::optional<InputDocument> doc = readInput(files[i]);
        if (!doc)
            r.status = kFileError;
        else if (checkDocument(*doc, names, r.out))
            r.status = kFindings;
    });
    return flushStdout() ? status : kFileError;
}

} // namespace vextil::cli
