#pragma once

#include "editor/irc_codes.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// What the colour and format boxes of the editor show and insert, as data. The window draws
// the boxes from these tables and its click handlers build their snippets here.
namespace vextil::editor::colours {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// One colour number: the colour of its text-colour and background boxes, the colour the
// "Background Color" frame takes when its background box is clicked, the suffix that click
// makes pending and the digits a text-colour click writes.
struct ColourRow {
    IrcColorIndex number;
    Rgb box;
    Rgb frame;
    std::string_view suffix;
    std::string_view digits;
};

const std::array<ColourRow, kIrcColourCount>& colourRows();

// The row of a colour number; numbers outside 0..15 have none.
const ColourRow* colourRow(IrcColorIndex n);

// The frame colour and suffix when no background is pending.
inline constexpr Rgb kNoBackgroundFrame{255, 255, 255};

// The colour code a text-colour box inserts: 0x03, the digits of n, then the pending
// background suffix as it is held (empty, or ",0" ... ",15"). Empty for a number without a box.
// `next` is the byte the code will stand in front of (0 for none): when it is a digit, the
// code's last number is written in two digits, so that the digit stays text.
std::string colourCodeSnippet(IrcColorIndex n, std::string_view pendingSuffix, char next = 0);

// The four format boxes, in the order they are laid out.
enum class FormatBox { Bold, Underline, Reverse, Plain };

struct FormatRow {
    FormatBox box;
    std::string_view name;  // the control's name
    std::string_view shows; // its one letter
    std::string_view tooltip;
    IrcControlCode code;
};

const std::array<FormatRow, 4>& formatRows();
const FormatRow& formatRow(FormatBox box);

// The single control character a format box inserts.
std::string formatSnippet(FormatBox box);

// The background of the format boxes.
inline constexpr Rgb kFormatBoxColour{192, 192, 192};

} // namespace vextil::editor::colours
