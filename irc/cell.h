#pragma once

#include <cstdint>
#include <vector>

namespace vextil::irc {

// A colour as a line of IRC text can set it: the client's default, one of the 99 numbered
// colours (0-98), or a hex colour from the 0x04 code.
struct Colour {
    enum class Kind : std::uint8_t { Default, Index, Rgb };
    Kind kind = Kind::Default;
    std::uint32_t value = 0; // the number for Index, 0xRRGGBB for Rgb

    static constexpr Colour none() { return {}; }
    static constexpr Colour index(int n) { return {Kind::Index, static_cast<std::uint32_t>(n)}; }
    static constexpr Colour rgb(std::uint32_t rrggbb) { return {Kind::Rgb, rrggbb & 0xFFFFFFu}; }
    bool isDefault() const { return kind == Kind::Default; }
    friend bool operator==(const Colour&, const Colour&) = default;
};

// One character cell of a line as a client shows it.
struct Cell {
    char32_t ch = U' ';
    Colour fg;
    Colour bg;
    bool bold = false;
    bool italics = false;
    bool underline = false;
    bool strikethrough = false;
    bool reverse = false;
    // Where the cell's character stands in the line's bytes: first byte and byte count.
    // Reading fills these; writing ignores them.
    std::uint32_t byteStart = 0;
    std::uint32_t byteLength = 0;
};

using Row = std::vector<Cell>;

} // namespace vextil::irc
