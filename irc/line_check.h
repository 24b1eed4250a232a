#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Checks of a document line for what a channel will not see as the artist meant.
namespace vextil::irc {

struct LineCheckContext {
    std::string nick;           // the sender's nick, for the playback limit
    std::string channel;        // the channel played into
    bool cp1252Document = true; // the document's bytes are Windows-1252 (not UTF-8)
};

struct Finding {
    enum class Kind {
        TooLong,         // the sent text passes the playback limit
        AmbiguousColour, // a colour code runs on into a digit of the text
        ReadsAsUtf8,     // Windows-1252 characters that clients will read as UTF-8
    };
    Kind kind;
    int lineNumber = 0;         // 1-based, as the caller numbers the lines
    std::size_t byteOffset = 0; // in the line: the code's 03 byte for AmbiguousColour, else 0
    std::string text;           // for people, e.g. "line 12: 498 bytes, 431 fit"
};

// Byte offsets of the 03 bytes of every ambiguous colour code in the line: a code whose last
// number is one digit followed by a digit of the text (03 "1" before "5" reads as 15), or a
// foreground-only code followed by a comma and a digit (03 "4" before ",5" reads as a
// background).
std::vector<std::size_t> ambiguousColourCodes(std::string_view line);

// The line with every ambiguous code rewritten so that it reads as its digits were meant.
// A one-digit number before a digit becomes two digits (03 "01" before "5"). A foreground-only
// code before "," digit keeps its digits and is followed by 02 02 (bold on and off again, which
// changes nothing) so the comma starts the text.
std::string rewriteTwoDigit(std::string_view line);

// All findings of one line (without its line end). limit: playbackLimit() for the context.
std::vector<Finding> checkLine(std::string_view line, int lineNumber, int limit,
                               const LineCheckContext& context);

} // namespace vextil::irc
