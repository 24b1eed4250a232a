#pragma once

// Characters with a mirror image, so that flipping art flips what its characters draw too.
namespace vextil::paint {

enum class Flip {
    Horizontal, // left and right change places
    Vertical,   // top and bottom change places
};

// The character that draws `ch` mirrored by the flip; `ch` itself when it has no mirror image
// (letters, symmetric shapes).
char32_t mirrored(char32_t ch, Flip flip);

} // namespace vextil::paint
