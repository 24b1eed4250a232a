#pragma once

#include "text/document_format.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vextil::text {

// Every line break of one kind rewritten as the other. From CR LF to LF each pair becomes an LF
// (a lone LF, an ordinary character before, then breaks the line too); from LF to CR LF each LF
// becomes a pair (a CR in front of it stays a character of its own). Nothing else changes.
std::string convertLineBreaks(std::string_view bytes, LineBreak from, LineBreak to);

// A character that the target encoding has no bytes for: where it stands (line and column from
// 1, in characters) and what it is.
struct Misfit {
    char32_t codePoint = 0;
    std::int64_t line = 0;
    std::int64_t column = 0;
    friend bool operator==(const Misfit&, const Misfit&) = default;
};

// The bytes rewritten so that every character stays the same character in the other encoding.
// From Windows-1252 every byte fits (the five undefined ones become the C1 controls of their
// value, which the way back turns into the same bytes). From UTF-8 only the characters of the
// code page fit; at the first other one the conversion stops and names it.
struct EncodingConversion {
    std::optional<std::string> bytes;
    Misfit misfit;
};
EncodingConversion convertEncoding(std::string_view bytes, DocumentFormat from, Encoding to);

// The message that refuses a conversion to Windows-1252.
QString misfitMessage(const Misfit& misfit);

} // namespace vextil::text
