#pragma once

#include <cstdint>

namespace vextil::textbuf {

// What ends a line: the CR LF pair (a lone CR or LF is an ordinary character), or LF alone.
enum class LineBreak { CrLf, Lf };

// How bytes make characters, and so columns: one per byte (Windows-1252), or one per UTF-8
// character. A byte 80..BF starts no character of its own in UTF-8, so a stray one joins the
// character before it; every byte still stays in the document as it is.
enum class Encoding { Cp1252, Utf8 };

struct TextFormat {
    LineBreak lineBreak = LineBreak::CrLf;
    Encoding encoding = Encoding::Cp1252;

    int breakLength() const { return lineBreak == LineBreak::CrLf ? 2 : 1; }
    bool startsCharacter(std::uint8_t byte) const {
        return encoding == Encoding::Cp1252 || (byte & 0xC0) != 0x80;
    }
    friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

} // namespace vextil::textbuf
