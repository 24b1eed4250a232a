#pragma once

#include "text/document_format.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vextil::play {

// One line of the document as it will be played: its number (1 = first) and its bytes.
struct DocumentLine {
    int number = 0;
    std::string bytes;

    bool operator==(const DocumentLine&) const = default;
};

// The document's lines, split at its line break only: in a CR LF document a lone CR or LF stays
// inside its line, where the check finds it, as a CR does in an LF document. A break at the
// very end ends the last line rather than starting an empty one.
std::vector<DocumentLine> documentLines(std::string_view document,
                                        text::LineBreak lineBreak = text::LineBreak::CrLf);

// The lines that a selection of `length` bytes from `start` touches; the line the caret is on
// when nothing is selected. A selection that ends just behind a line break does not take the
// next line.
std::vector<DocumentLine> selectedLines(std::string_view document, std::int64_t start,
                                        std::int64_t length,
                                        text::LineBreak lineBreak = text::LineBreak::CrLf);

} // namespace vextil::play
