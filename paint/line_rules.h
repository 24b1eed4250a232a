#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Which document lines a stroke may paint, and where in the line the painted row begins.
namespace vextil::paint {

struct LineRule {
    bool paintable = true;
    // Bytes of the line in front of the row ("/say " keeps its prefix, the row follows it;
    // a "/me " line, though left alone, is read after it as clients show it).
    std::uint32_t prefixBytes = 0;
    // What is written in front of the row: the prefix, with its space if "/say" stood alone.
    std::string prefix;
    // Why a line is left alone, for the status bar (empty when paintable).
    std::string reason;
};

// A line is left alone when painting would change what it does: an IRC command other than
// "/say" (the stroke would rewrite its arguments), a sample variable that playback replaces
// (%mz, %az, $nick, ...), or bytes that a row of cells cannot give back (0x7F, control bytes
// that are not formatting codes, Windows-1252's undefined bytes).
LineRule ruleFor(std::string_view line);

// The sample variable the line holds first, or empty.
std::string sampleVariableIn(std::string_view line);

} // namespace vextil::paint
