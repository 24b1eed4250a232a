#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vextil::files {

// Every nick and channel name takes the same width wherever the viewer puts it.
inline constexpr std::size_t kNameWidth = 12;

// The name centred with spaces to exactly kNameWidth characters, an odd space going to the
// right; nothing when the name is empty or longer than that. Spaces count as characters.
std::optional<std::string> centredName(std::string_view name);

// The first character of the name that the settings file cannot give back as it is: the double
// quote that ends a name there (its fields have no escape), a line break, or a character that
// Windows-1252 does not hold. Nothing when every character is stored as typed.
std::optional<char32_t> unstorableInName(QStringView name);
// What the settings dialog says when it refuses that character.
QString unstorableNameMessage(char32_t ch);

// A stored name as IRC takes it (the play window, the line check, the message limit): without
// the spaces and tabs around it that centredName adds, as no nick or channel holds them.
std::string ircName(std::string_view stored);

} // namespace vextil::files
