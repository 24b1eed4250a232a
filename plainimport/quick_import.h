#pragma once

#include <optional>

// `vextil32 import` of a PNG or JPEG file to standard output without Qt: libpng or libjpeg
// decode the picture while fontconfig and FreeType measure the art font's cell, and the
// picture logic converts the rows as they come. Only what it can be sure to do as the whole
// command line does it: any other file, option, output or doubt, it leaves to that.
namespace vextil::plainimport {

// Ends the process once the art is written (returning its status only in a sanitized build),
// or returns the exit status of a refusal; nothing (having written nothing) when the command
// line must run it.
std::optional<int> runQuickImport(int argc, char* argv[]);

} // namespace vextil::plainimport
