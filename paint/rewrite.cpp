/*
 * Reads the cells a line shows after its prefix, writes them back, and accepts the new bytes if
 * two tests pass. First, old and new must read as the same cells, both in the document's own
 * decoding and in the one assumed for clients. Second, the new line must be shorter or have fewer
 * faults. A failed test returns the line as it came.
 */
#include "paint/rewrite.h"

#include "irc/line_check.h"
#include "irc/same_look.h"
#include "paint/canvas.h"
#include "paint/line_rules.h"

namespace vextil::paint {

namespace {

// The cells the line shows after its prefix, read one way.
irc::Row cellsOf(std::string_view line, irc::Decoding decoding) {
    return irc::readLine(line.substr(ruleFor(line).prefixBytes), decoding);
}

bool looksTheSame(std::string_view a, std::string_view b, irc::Decoding decoding) {
    return irc::sameLook(cellsOf(a, decoding), cellsOf(b, decoding));
}

// What a rewrite can mend besides length.
int faults(std::string_view line, irc::Decoding clients) {
    int n = irc::ambiguousColourCodes(line).empty() ? 0 : 1;
    if (irc::droppedTrailingCells(line, clients) > 0)
        ++n;
    return n;
}

} // namespace

std::string rewriteLine(std::string_view line, Charset charset) {
    const LineRule rule = ruleFor(line);
    if (!rule.paintable || line.size() == rule.prefixBytes)
        return std::string(line);
    const irc::Decoding own = decodingOf(charset);
    const irc::Decoding clients =
        charset == Charset::Utf8 ? irc::Decoding::Utf8 : irc::Decoding::Auto;
    std::string written =
        writeBack(rule, irc::readLine(line.substr(rule.prefixBytes), own), charset);
    if (!looksTheSame(line, written, own) || !looksTheSame(line, written, clients))
        return std::string(line);
    const bool shorter = written.size() < line.size();
    // At equal or greater length the fault count must strictly fall, say from 1 to 0; a tie keeps
    // the old bytes.
    if (!shorter && faults(written, clients) >= faults(line, clients))
        return std::string(line);
    return written;
}

} // namespace vextil::paint
