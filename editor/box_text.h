#pragma once

#include "editor/shown_text.h"

#include <cstdint>
#include <string>

class QTextBlock;
class QTextCursor;
class QTextDocument;

// The editor's text box as document bytes: what the runs of editor/shown_text.h put in, read
// back with the characters the box marks as standing for others.
namespace vextil::glyphs {

// Puts the runs in at the cursor, each with its own mark, so that nothing takes the mark of
// the text it is typed beside.
void insertRuns(QTextCursor& cursor, const std::vector<ShownRun>& runs);

// The bytes of the box text from one box position to another.
std::string boxBytes(const QTextDocument& doc, int from, int to, DocumentFormat format);

// The bytes of a block's text (without its line break), and of its first `units` units.
std::int64_t blockBytes(const QTextBlock& block, DocumentFormat format, int units = -1);
// The box offset in the block whose bytes before it come nearest to `bytes` without passing it.
int blockOffsetOfByte(const QTextBlock& block, DocumentFormat format, std::int64_t bytes);

} // namespace vextil::glyphs
