#pragma once

#include "plainimport/decoded_picture.h"

#include <cstdio>

namespace vextil::plainimport {

// A JPEG from the start of `file` (which the decoder closes), read as Qt's JPEG reader reads
// it; Unsure for one with Exif data (which may turn it) or one libjpeg warns about.
std::unique_ptr<PictureDecoder> makeJpegDecoder(std::FILE* file);

} // namespace vextil::plainimport
