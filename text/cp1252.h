#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Windows-1252, the code page of documents and the settings file. The five bytes that the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value,
// as Windows itself does, so every byte has a character and back.
namespace vextil::text::cp1252 {

char16_t toUnicode(std::uint8_t byte);
std::optional<std::uint8_t> fromUnicode(char16_t ch);

// Whole strings. A character the code page cannot hold becomes '?'.
QString decode(std::string_view bytes);
std::string encode(QStringView text);

} // namespace vextil::text::cp1252
