#pragma once

#include "text/document_format.h"

#include <QString>

namespace vextil::files {

// The encoding new documents start in, kept in a file of its own beside the settings file so
// that the settings line keeps its six fields: one line, "UTF-8" or "Windows-1252".
QString formatPreferencePath(const QString& settingsPath);

// Windows-1252 unless the file says UTF-8; a missing or unreadable file is no error.
text::Encoding readNewDocumentEncoding(const QString& path);
// False when the file could not be written; an earlier file is then left as it was.
bool writeNewDocumentEncoding(const QString& path, text::Encoding encoding);

} // namespace vextil::files
