#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vextil {

// Every nick and channel name takes the same width wherever the viewer puts it.
inline constexpr std::size_t kNameWidth = 12;

// The name centred with spaces to exactly kNameWidth characters, an odd space going to the
// right; nothing when the name is empty or longer than that. Spaces count as characters.
std::optional<std::string> centredName(std::string_view name);

} // namespace vextil
