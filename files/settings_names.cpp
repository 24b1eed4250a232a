#include "files/settings_names.h"

namespace vextil {

std::optional<std::string> centredName(std::string_view name) {
    if (name.empty() || name.size() > kNameWidth)
        return std::nullopt;
    const std::size_t pad = kNameWidth - name.size();
    const std::size_t front = pad / 2;
    std::string centred(front, ' ');
    centred += name;
    centred.append(pad - front, ' ');
    return centred;
}

} // namespace vextil
