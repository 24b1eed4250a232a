#pragma once

#include "irc/cell.h"

#include <array>
#include <cstdint>
#include <optional>

// The sixteen colours of the ANSI scene (the VGA text palette its viewers draw) and their IRC
// counterparts, matched by how alike they look.
namespace vextil::ansi {

// 0-7 the normal colours in SGR order (black, red, green, brown, blue, magenta, cyan, grey),
// 8-15 their bright forms.
inline constexpr int kSceneColours = 16;
std::uint32_t sceneRgb(int index);

// Which IRC colours an imported colour may become.
enum class IrcColours {
    Classic, // 0-15, which every client shows alike
    All,     // 0-98
};

// The IRC colour number that looks most like `rgb`: the smallest distance in the Oklab space,
// the lower number on a tie.
int nearestIrcColour(std::uint32_t rgb, IrcColours set);

// The sixteen scene colours as IRC colour numbers.
std::array<int, kSceneColours> sceneToIrc(IrcColours set);

// The scene colour that imports as IRC colour `irc` under `set`, if one does; of several, the
// one that looks most like it.
std::optional<int> sceneColourOf(const irc::Colour& irc, IrcColours set);

} // namespace vextil::ansi
