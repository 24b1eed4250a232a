#pragma once

namespace vextil::art {

// Screen readers see each swatch of the colour palette and each character of the character
// palette as a button of its own, named for what it gives, which a press chooses.
void installPaletteAccessibility();

} // namespace vextil::art
