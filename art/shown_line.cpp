#include "art/shown_line.h"

#include "irc/message_limit.h"
#include "irc/read_line.h"

#include <algorithm>

namespace vextil::art {

namespace {

constexpr std::string_view kSay = "/say ";
constexpr std::string_view kMe = "/me ";

} // namespace

LineKind lineKind(std::string_view line) {
    if (line.starts_with(kSay))
        return LineKind::Say;
    if (line.starts_with(kMe))
        return LineKind::Action;
    return irc::isOtherCommand(line) ? LineKind::Command : LineKind::Art;
}

ShownLine showLine(std::string_view line) {
    ShownLine shown;
    switch (lineKind(line)) {
    case LineKind::Say:
        shown.prefixBytes = static_cast<std::uint32_t>(kSay.size());
        break;
    case LineKind::Action:
        shown.prefixBytes = static_cast<std::uint32_t>(kMe.size());
        break;
    case LineKind::Command:
        shown.dimmed = true;
        break;
    case LineKind::Art:
        break;
    }
    shown.row = irc::readLine(line.substr(shown.prefixBytes));
    return shown;
}

int columnOfByte(const ShownLine& line, std::uint32_t offset) {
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
