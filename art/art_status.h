#pragma once

#include <QString>

#include <optional>
#include <string_view>

namespace vextil::art {

// The status bar's texts. Lines and columns count from 1.
QString caretText(int line, int column);
// The bytes the line sends against the limit ("498 bytes, 431 fit"); a client command sends
// nothing and says so.
QString lineBytesText(std::string_view line, int limit);
QString markedLinesText(int count, bool complete);
// Said once for a Windows-1252 document with characters above 0x7F; empty when it has none.
QString encodingNoticeText(int highByteLines, int readsAsUtf8Lines);

} // namespace vextil::art
