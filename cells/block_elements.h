#pragma once

#include "cells/block_shape.h"

#include <optional>

namespace vextil::cells {

// The shape of a block element (U+2580-U+259F); none for any other character.
std::optional<BlockShape> blockElement(char32_t ch);

} // namespace vextil::cells
