#pragma once

#include "play/document_lines.h"

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace vextil::play {

// A line as it goes out: the text after "PRIVMSG <channel> :".
struct OutgoingLine {
    int number = 0;
    std::string text;

    bool operator==(const OutgoingLine&) const = default;
};

enum class Problem { LoneCr, LoneLf, Nul, Command, TooLong };

struct LineProblem {
    int number = 0;
    Problem problem = Problem::TooLong;
    std::string command;    // for Command: the word after '/'
    std::size_t length = 0; // for TooLong: the message's bytes
    std::size_t limit = 0;  // for TooLong: the most that arrives whole

    bool operator==(const LineProblem&) const = default;
};

// Who sends where, for the length limit; an empty user or host is not known yet.
struct Sender {
    std::string nick;
    std::string channel;
    std::string user;
    std::string host;
};

struct Preparation {
    std::vector<OutgoingLine> lines;   // every line, ready, when there are no problems
    std::vector<LineProblem> problems; // every problem of every line, in line order
};

// The message a line becomes: "/say text" is the text, "/me text" an action, an empty message
// one space (servers refuse an empty one); any other line goes as it is, with a code after its
// last spaces where they show (irc/line_end.h). A line is a command
// when '/' and a letter begin it and the word runs to a space or the end ("/\_/\" is art).
std::string outgoingText(const std::string& line);

// Checks and prepares every line. Problems: a CR, LF or NUL left inside a line (it would end
// the command early and let the rest reach the server as a command), a command other than
// /say and /me, a message longer than the playback limit for this sender.
Preparation prepareLines(const std::vector<DocumentLine>& lines, const Sender& sender);

// True when the play can be refused without connecting: some problem does not depend on the
// sender's prefix, or a line is too long whatever user and host the server shows. A line that
// is too long only with the assumed user and host waits for the real ones.
bool hasProblemBeforeConnecting(const std::vector<LineProblem>& problems, const Sender& sender);

// "Line 3: holds a lone LF (a line break inside the line)." and the like.
QString describe(const LineProblem& problem);
// All of them, one a line, under a heading.
QString describeAll(const std::vector<LineProblem>& problems);

} // namespace vextil::play
