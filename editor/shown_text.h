#pragma once

#include "text/document_format.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How a document's bytes stand in the editor's text box, for either format.
//
// Windows-1252: every byte is its glyph (editor/display_glyphs.h). UTF-8: every character is
// itself, the control codes are the same glyphs as in Windows-1252, and a character that would
// not show as one glyph of its own (one that looks like a control code's glyph, one that draws
// nothing such as a byte-order mark, a combining mark or a C1 control) is a run of its own that
// the box marks with the character it stands for, so that the bytes come back unchanged. A line
// break is '\n' in the box.
namespace vextil::glyphs {

struct ShownRun {
    QString text;
    // 0: the characters stand for themselves (or the bytes of their glyphs). Else each
    // character of the run stands for this one.
    char32_t standsFor = 0;
    friend bool operator==(const ShownRun&, const ShownRun&) = default;
};

// What stands for a character that draws nothing.
inline constexpr char16_t kStandIn = 0x25CC;

std::vector<ShownRun> shownRuns(std::string_view bytes, DocumentFormat format);

// The bytes of box text in a run that stands for itself; '\n' and U+2029 are the format's line
// break.
void appendPlainBytes(std::string& out, QStringView text, DocumentFormat format);
std::int64_t plainByteLength(QStringView text, DocumentFormat format);

// True for the characters of the box that stand for control codes (and 0x7F).
bool isControlGlyph(char16_t u);

} // namespace vextil::glyphs
