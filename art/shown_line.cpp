/*
 * Turns the bytes of a line into the cells the art view shows, and maps between the line's byte
 * offsets and the columns of that row. A line is first sorted by its command prefix; the prefix is
 * then cut off, the rest is read into cells, and the number of bytes cut is kept. Byte positions
 * in the cells count from the end of the prefix, so both mappings must take that number into
 * account.
 */
#include "art/shown_line.h"

#include "irc/message_limit.h"
#include "irc/read_line.h"

#include <algorithm>
#include <optional>

namespace vextil::art {

namespace {

// "/name" alone or followed by a space, the name in either case, as clients take commands.
// The prefix to skip: "/name " (or all of "/name").
std::optional<std::uint32_t> commandPrefix(std::string_view line, std::string_view name) {
    if (line.size() < name.size() + 1 || line[0] != '/')
        return std::nullopt;
    // The bit 0x20 turns an ASCII capital into its small letter ('M' becomes 'm'), so `name` must
    // be given in small letters.
    for (std::size_t i = 0; i < name.size(); ++i)
        if ((line[i + 1] | 0x20) != name[i])
            return std::nullopt;
    if (line.size() == name.size() + 1)
        return static_cast<std::uint32_t>(line.size());
    // A longer word is not this command: in "/mean" an 'a' stands where "/me" needs a space.
    if (line[name.size() + 1] != ' ')
        return std::nullopt;
    return static_cast<std::uint32_t>(name.size() + 2);
}

} // namespace

int shownLineCount(int lineCount, std::int64_t lastLineLength) {
    // A document of one empty line still shows that line.
    return lineCount > 1 && lastLineLength == 0 ? lineCount - 1 : lineCount;
}

LineKind lineKind(std::string_view line) {
    if (commandPrefix(line, "say"))
        return LineKind::Say;
    if (commandPrefix(line, "me"))
        return LineKind::Action;
    return irc::isOtherCommand(line) ? LineKind::Command : LineKind::Art;
}

namespace {

// "* nick " in front of an action's text, as clients show it; cells of no byte of the line.
irc::Row actionLead(std::string_view nick) {
    std::string lead = "* ";
    if (!nick.empty())
        lead.append(nick).append(" ");
    irc::Row row = irc::readLine(lead, irc::Decoding::Cp1252);
    // With start and length 0, columnOfByte steps over these cells: for "/me hi" from "bob",
    // offset 4 passes the six cells of "* bob " and gives column 6.
    for (irc::Cell& c : row)
        c.byteStart = c.byteLength = 0;
    return row;
}

} // namespace

ShownLine showLine(std::string_view line, irc::Decoding decoding, std::string_view nick) {
    ShownLine shown;
    switch (lineKind(line)) {
    case LineKind::Say:
        shown.prefixBytes = *commandPrefix(line, "say");
        break;
    case LineKind::Action:
        shown.prefixBytes = *commandPrefix(line, "me");
        break;
    case LineKind::Command:
        shown.dimmed = true;
        break;
    case LineKind::Art:
        break;
    }
    shown.row = irc::readLine(line.substr(shown.prefixBytes), decoding);
    if (lineKind(line) == LineKind::Action) {
        irc::Row row = actionLead(nick);
        row.insert(row.end(), shown.row.begin(), shown.row.end());
        shown.row = std::move(row);
    }
    return shown;
}

int columnOfByte(const ShownLine& line, std::uint32_t offset) {
    // Offsets inside the prefix have no cell, and the unsigned subtraction below would wrap for
    // them.
    if (offset < line.prefixBytes)
        return 0;
    const std::uint32_t inRow = offset - line.prefixBytes;
    // The first cell whose character ends after the offset.
    const auto it =
        std::partition_point(line.row.begin(), line.row.end(), [inRow](const irc::Cell& c) {
            return c.byteStart + c.byteLength <= inRow;
        });
    return static_cast<int>(it - line.row.begin());
}

std::uint32_t byteOfColumn(const ShownLine& line, int column, std::uint32_t lineLength) {
    if (column < 0)
        return line.prefixBytes;
    if (static_cast<std::size_t>(column) >= line.row.size())
        return lineLength;
    return line.prefixBytes + line.row[static_cast<std::size_t>(column)].byteStart;
}

} // namespace vextil::art
