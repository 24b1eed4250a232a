#pragma once

#include <cstdint>
#include <string>

namespace vextil::files {

// The one program-wide record of user settings, in the order of the settings file. Texts are
// bytes in Windows-1252, as documents are.
struct SettingsRecord {
    std::int32_t backColor = 255; // red + 256 * green + 65536 * blue
    std::string myNick = "<mynickname>";
    std::string azNick = "<aznickname>";
    std::string channel = "#Vextilers";
    float topMost = 0;
    float showGrid = 0;

    bool operator==(const SettingsRecord&) const = default;
};

} // namespace vextil::files
