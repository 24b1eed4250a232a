#pragma once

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

// The document's lines, split at CR LF only: a lone CR or LF stays inside its line, where the
// check finds it. A CR LF at the very end ends the last line rather than starting an empty one.
std::vector<DocumentLine> documentLines(std::string_view document);

// The lines that a selection of `length` bytes from `start` touches; the line the caret is on
// when nothing is selected. A selection that ends just behind a CR LF does not take the next
// line.
std::vector<DocumentLine> selectedLines(std::string_view document, std::int64_t start,
                                        std::int64_t length);

} // namespace vextil::play
