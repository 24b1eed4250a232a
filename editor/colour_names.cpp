/*
 * Finds a colour number's name in a table indexed by the number and builds a tooltip from both.
 * The tooltip leaves the range check to the name lookup: an empty name gives an empty tooltip.
 */
#include "editor/colour_names.h"

#include <array>

namespace vextil::editor::colours {

std::string_view colourName(IrcColorIndex n) {
    static constexpr std::array<std::string_view, 16> names = {
        "white",  "black",       "navy", "green", "red",  "maroon", "purple", "orange",
        "yellow", "light green", "teal", "cyan",  "blue", "pink",   "grey",   "light grey",
    };
    if (n < 0 || n >= int(names.size()))
        return {};
    return names[std::size_t(n)];
}

QString colourTooltip(IrcColorIndex n) {
    const std::string_view name = colourName(n);
    if (name.empty())
        return {};
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(name.data(), qsizetype(name.size())));
}

} // namespace vextil::editor::colours
