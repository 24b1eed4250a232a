#pragma once

#include <cstdint>

namespace vextil::editor {

// The formatting control characters an IRC client reads in a line of chat text. The editor
// puts them into documents as single bytes; only the viewer interprets them.
enum class IrcControlCode : std::uint8_t {
    Bold = 0x02,      // bold on or off
    Color = 0x03,     // foreground digits, then optionally a comma and background digits
    Plain = 0x0F,     // ends all formatting
    Reverse = 0x16,   // swaps foreground and background on or off
    Underline = 0x1F, // underline on or off
};

// The byte of a control code as it stands in a document.
constexpr char codeByte(IrcControlCode c) {
    return static_cast<char>(c);
}

// A colour number as written after the colour code: 0 to 15.
using IrcColorIndex = int;
constexpr IrcColorIndex kIrcColourCount = 16;

} // namespace vextil::editor
