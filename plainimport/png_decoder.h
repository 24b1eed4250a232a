#pragma once

#include "plainimport/decoded_picture.h"

#include <cstdio>

namespace vextil::plainimport {

// A PNG from the start of `file` (which the decoder closes), read as Qt's PNG reader reads it
// (no gamma applied; palette, grey, 16-bit and tRNS mapped as its formats and their conversion
// map them).
std::unique_ptr<PictureDecoder> makePngDecoder(std::FILE* file);

} // namespace vextil::plainimport
