#pragma once

#include "irc/message_limit.h"
#include "irc/read_line.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Checks of a document line for what a channel will not see as the artist meant.
namespace vextil::irc {

struct LineCheckContext {
    std::string nick;           // the sender's nick, for the playback limit
    std::string channel;        // the channel played into
    bool cp1252Document = true; // the document's bytes are Windows-1252 (not UTF-8)
    // What the server shows in front of the message, as learned from a play, else assumed.
    std::size_t userLength = kDefaultUserLength;
    std::size_t hostLength = kDefaultHostLength;
};

struct Finding {
    enum class Kind {
        TooLong,         // the sent text passes the playback limit
        AmbiguousColour, // a colour code runs on into a digit of the text
        ReadsAsUtf8,     // Windows-1252 characters that clients will read as UTF-8
        TrailingSpaces,  // shown spaces at the end of the message, which some servers drop
    };
    Kind kind;
    int lineNumber = 0;         // 1-based, as the caller numbers the lines
    std::size_t byteOffset = 0; // in the line: the code's 03 byte for AmbiguousColour, else 0
    std::string text;           // for people (UTF-8), e.g. "line 12: 498 bytes, 431 fit"
};

// Byte offsets of the 03 bytes of every ambiguous colour code in the line:
// - a number of two digits without a leading zero that the colour boxes never write as a whole
//   (16 to 98): a one-digit number that ran on into a digit of the text (03 "4" before "5"
//   reads as 45). 99 is the default colour as writers write it. 10 to 15 are not marked: the
//   boxes write those numbers so, and their bytes cannot be told from a one-digit number before
//   the text "0" to "5";
// - a bare 03 (colour reset) before a comma and a digit, which one client reads as a
//   background. A foreground-only code before "," and a digit has the very bytes of a code with
//   a background (03 "4" ",5"), which the boxes write for a pending background, so it is read
//   as such and not marked.
std::vector<std::size_t> ambiguousColourCodes(std::string_view line);

// Where an edit at byte `boundary` of the line made a one-digit colour number into two: the
// 03 offsets of the codes whose number has its first digit just before the boundary and its
// second at it (text typed or joined after the code ran on into it).
std::vector<std::size_t> runOnCodesAt(std::string_view line, std::size_t boundary);

// The codes the editor saw run on (03 offsets, as runOnCodesAt found them): with such a list,
// a two-digit number is ambiguous only where the list holds its code and it still has two
// digits, as what the program writes means the number it writes. Without a list (nullptr),
// the rule of ambiguousColourCodes above.
using RunOnCodes = std::vector<std::uint32_t>;

// The line with every ambiguous code rewritten so that it reads as its digits were meant:
// the first digit alone becomes two digits and the second is text (03 "45" -> 03 "04" "5");
// a bare 03 before "," and a digit is followed by 02 02 (bold on and off again, which changes
// nothing) so that every client reads the comma as text.
std::string rewriteTwoDigit(std::string_view line, const RunOnCodes* runOns = nullptr);

// How many cells at the end of the line's message go missing when a server drops the spaces
// at its very end (ngircd does) and would have shown: coloured, reversed or underlined spaces.
// Reckoned on the message as the line itself holds it, as another client would send it;
// playback adds the code that keeps them (line_end.h), and so does a rewrite. Zero when
// nothing shown is lost.
std::size_t droppedTrailingCells(std::string_view line, Decoding decoding);

// All findings of one line (without its line end). limit: playbackLimit() for the context.
std::vector<Finding> checkLine(std::string_view line, int lineNumber, int limit,
                               const LineCheckContext& context, const RunOnCodes* runOns = nullptr);

} // namespace vextil::irc
