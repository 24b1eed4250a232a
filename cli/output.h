#pragma once

#include <QString>

#include <string_view>

namespace vextil::cli {

// "vextil32: what" on standard error.
void complain(const QString& what);
// "vextil32: FILE: what" on standard error; "-" is named as standard input.
void complain(const QString& file, const QString& what);

// Bytes to standard output, buffered; false when they could not be written.
bool writeStdout(std::string_view bytes);
// Standard output flushed; false when what was written did not arrive.
bool flushStdout();

// Writes the whole file at path through the careful writer (nothing half written, an earlier
// file left whole on failure), or to standard output for "-". On failure tells why and returns
// false.
bool writeOutput(const QString& path, std::string_view bytes);

// The name a file is given in messages.
QString shownName(const QString& path);

} // namespace vextil::cli
