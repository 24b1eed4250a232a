#pragma once

#include "paint/charset.h"

#include <string>
#include <string_view>

namespace vextil::paint {

// A whole line written again as a stroke writes it back: the shortest codes that show the same
// cells. The line is kept as it is when a stroke would leave it alone (an IRC command, a sample
// variable, bytes no cell gives back), when the new bytes would not read back as the same cells
// both in the document's encoding and as clients read them, and when they are no shorter and
// mend nothing (spaces at the end that a server drops, an ambiguous colour code).
std::string rewriteLine(std::string_view line, Charset charset);

} // namespace vextil::paint
