/*
 * Turns document lines into the messages that go out and collects the reasons why some cannot.
 * prepareLines() runs each line through findBreaks(), commandOf() and outgoingText(), then
 * measures the result against playbackLimit(). It is all or nothing: one problem empties the
 * prepared lines. hasProblemBeforeConnecting() then tells whether those problems are final or
 * depend on a prefix not yet known.
 */
#include "play/outgoing_lines.h"

#include "irc/line_end.h"
#include "play/sender_limit.h"
#include "text/cp1252.h"

#include <algorithm>
#include <optional>

namespace vextil::play {

namespace {

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string lowered(std::string word) {
    std::transform(word.begin(), word.end(), word.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return word;
}

struct Command {
    std::string name; // lower case
    std::string rest; // after the one space that ends the name
};

// Testing the second character first means the word is not empty. "/me waves" gives "me" and
// "waves"; "/a/b" gives nothing, because the slash inside the word is no letter. Further spaces
// after the first stay in `rest`.
std::optional<Command> commandOf(const std::string& line) {
    if (line.size() < 2 || line[0] != '/' || !isAsciiLetter(line[1]))
        return std::nullopt;
    const std::size_t space = line.find(' ');
    const std::size_t end = space == std::string::npos ? line.size() : space;
    const std::string word = line.substr(1, end - 1);
    if (!std::all_of(word.begin(), word.end(), isAsciiLetter))
        return std::nullopt;
    return Command{lowered(word),
                   space == std::string::npos ? std::string() : line.substr(end + 1)};
}

// Reports each kind at most once a line, however often the character occurs.
void findBreaks(const DocumentLine& line, std::vector<LineProblem>& problems) {
    const std::string& b = line.bytes;
    if (b.find('\r') != std::string::npos)
        problems.push_back({line.number, Problem::LoneCr, {}, 0, 0});
    if (b.find('\n') != std::string::npos)
        problems.push_back({line.number, Problem::LoneLf, {}, 0, 0});
    if (b.find('\0') != std::string::npos)
        problems.push_back({line.number, Problem::Nul, {}, 0, 0});
}

} // namespace

std::string outgoingText(const std::string& line) {
    std::string text = line;
    if (const auto command = commandOf(line)) {
        // The literal is split after \x01 because a hex escape takes every hex digit that follows,
        // and the A and C of ACTION are such digits.
        if (command->name == "me")
            return command->rest.empty() ? std::string("\x01"
                                                       "ACTION\x01")
                                         : "\x01"
                                           "ACTION " +
                                               command->rest + "\x01";
        if (command->name == "say")
            text = command->rest;
    }
    // "/say" with nothing after it also ends up here as one space. Text behind "/say " is not
    // looked at for another command, so "/say /me x" sends "/me x".
    return text.empty() ? std::string(" ") : irc::withEndCode(text);
}

Preparation prepareLines(const std::vector<DocumentLine>& lines, const Sender& sender) {
    Preparation result;
    const std::size_t limit = playbackLimit(sender.nick, sender.channel, sender.user, sender.host);
    for (const DocumentLine& line : lines) {
        findBreaks(line, result.problems);
        const auto command = commandOf(line.bytes);
        if (command && command->name != "me" && command->name != "say")
            result.problems.push_back({line.number, Problem::Command, command->name, 0, 0});
        OutgoingLine out{line.number, outgoingText(line.bytes)};
        // Measures what goes out, not what was typed: "/say hello" counts 5 bytes, "/me waves" 14
        // with the action's wrapping.
        if (out.text.size() > limit)
            result.problems.push_back({line.number, Problem::TooLong, {}, out.text.size(), limit});
        result.lines.push_back(std::move(out));
    }
    if (!result.problems.empty())
        result.lines.clear();
    return result;
}

bool hasProblemBeforeConnecting(const std::vector<LineProblem>& problems, const Sender& sender) {
    // The shortest prefix a server could show: one-byte user and host.
    const std::size_t mostEver = playbackLimit(sender.nick, sender.channel, "u", "h");
    return std::any_of(problems.begin(), problems.end(), [&](const LineProblem& p) {
        // With a five-byte nick and channel the assumed limit is 413 and the greatest possible
        // 484. A message of 450 bytes therefore waits for the real prefix, while one of 500 is
        // refused at once.
        return p.problem != Problem::TooLong || p.length > mostEver;
    });
}

QString describe(const LineProblem& p) {
    const QString line = QStringLiteral("Line %1: ").arg(p.number);
    switch (p.problem) {
    case Problem::LoneCr:
        return line + QStringLiteral("holds a lone CR (a line break inside the line).");
    case Problem::LoneLf:
        return line + QStringLiteral("holds a lone LF (a line break inside the line).");
    case Problem::Nul:
        return line + QStringLiteral("holds a NUL character.");
    case Problem::Command:
        return line + QStringLiteral("is the IRC command /%1; only /say and /me can be played.")
                          .arg(text::cp1252::decode(p.command));
    case Problem::TooLong:
        return line + QStringLiteral("is %1 bytes long; at most %2 reach the channel whole.")
                          .arg(p.length)
                          .arg(p.limit);
    }
    return line;
}

QString describeAll(const std::vector<LineProblem>& problems) {
    QString text = QStringLiteral("No line was sent. These lines cannot be played as they are:");
    for (const LineProblem& p : problems)
        text += QLatin1Char('\n') + describe(p);
    return text;
}

} // namespace vextil::play
