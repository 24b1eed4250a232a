/*
 * Turns colour numbers and format boxes into table rows and into the bytes to insert for them.
 * Both tables are built on the first call and then stay, so the references and pointers handed out
 * remain valid. Colour lookups check the number and give null outside the table, which the snippet
 * builder turns into an empty string; format lookups index directly by the enum value.
 */
#include "editor/colour_boxes.h"

namespace vextil::editor::colours {

namespace {

constexpr Rgb white{255, 255, 255};

} // namespace

const std::array<ColourRow, kIrcColourCount>& colourRows() {
    // Box 0 is the plain white of a text box. The frame is white for 0 as well, so a pending
    // ",0" looks like no background at all; for 13 the frame takes a paler pink than the box.
    static const std::array<ColourRow, kIrcColourCount> rows{{
        {0, white, white, ",0", "0"},
        {1, {0, 0, 0}, {0, 0, 0}, ",1", "1"},
        {2, {0, 0, 192}, {0, 0, 192}, ",2", "2"},
        {3, {0, 192, 0}, {0, 192, 0}, ",3", "3"},
        {4, {255, 0, 0}, {255, 0, 0}, ",4", "4"},
        {5, {128, 64, 0}, {128, 64, 0}, ",5", "5"},
        {6, {128, 0, 128}, {128, 0, 128}, ",6", "6"},
        {7, {255, 128, 0}, {255, 128, 0}, ",7", "7"},
        {8, {255, 255, 0}, {255, 255, 0}, ",8", "8"},
        {9, {128, 255, 128}, {128, 255, 128}, ",9", "9"},
        {10, {0, 192, 192}, {0, 192, 192}, ",10", "10"},
        {11, {128, 255, 255}, {128, 255, 255}, ",11", "11"},
        {12, {0, 0, 255}, {0, 0, 255}, ",12", "12"},
        {13, {255, 128, 255}, {250, 165, 184}, ",13", "13"},
        {14, {128, 128, 128}, {128, 128, 128}, ",14", "14"},
        {15, {192, 192, 192}, {192, 192, 192}, ",15", "15"},
    }};
    return rows;
}

const ColourRow* colourRow(IrcColorIndex n) {
    if (n < 0 || n >= kIrcColourCount)
        return nullptr;
    // The number is the index, so the rows must stay in number order.
    return &colourRows()[static_cast<std::size_t>(n)];
}

std::string colourCodeSnippet(IrcColorIndex n, std::string_view pendingSuffix, char next) {
    const ColourRow* row = colourRow(n);
    if (!row)
        return {};
    const bool digitNext = next >= '0' && next <= '9';
    std::string s(1, codeByte(IrcControlCode::Color));
    // Without a suffix the text colour is the last number: 4 in front of the text "2" would read
    // as 42, so "04" is written. Two-digit numbers need no padding.
    if (digitNext && pendingSuffix.empty() && row->digits.size() == 1)
        s += '0';
    s += row->digits;
    // The suffix ",5" in front of a digit becomes ",05", while ",12" is already full and goes in
    // unchanged.
    if (digitNext && pendingSuffix.size() == 2) { // "," and one digit
        s += ',';
        s += '0';
        s += pendingSuffix.substr(1);
    } else {
        s += pendingSuffix;
    }
    return s;
}

const std::array<FormatRow, 4>& formatRows() {
    // The rows follow the order of FormatBox, because formatRow uses the enum value as index.
    static const std::array<FormatRow, 4> rows{{
        {FormatBox::Bold, "B", "B", "Bold Text", IrcControlCode::Bold},
        {FormatBox::Underline, "U", "U", "Underline Text", IrcControlCode::Underline},
        {FormatBox::Reverse, "S", "R", "Reverse W/B", IrcControlCode::Reverse},
        {FormatBox::Plain, "P", "P", "Plain B/W", IrcControlCode::Plain},
    }};
    return rows;
}

const FormatRow& formatRow(FormatBox box) {
    return formatRows()[static_cast<std::size_t>(box)];
}

std::string formatSnippet(FormatBox box) {
    return std::string(1, codeByte(formatRow(box).code));
}

} // namespace vextil::editor::colours
