#pragma once

#include "irc/line_check.h"

#include <cstdint>
#include <vector>

namespace vextil::textbuf {
struct Change;
}

namespace vextil::document {

class Document;

// The colour codes whose one-digit number an edit made into two (03 "4" with "5" typed after
// it reads as 45): the editor cannot tell them from the bytes alone, as the program writes
// 03 "45" for colour 45 itself. Kept per line through later edits, so the line check can mark
// them and only them; a code that no longer has two digits drops out when asked for.
class RunOnTracker {
public:
    explicit RunOnTracker(const Document& document)
        : doc_(document) {}

    // After each change of the document.
    void changed(const textbuf::Change& change);
    // The listed codes of the line (03 offsets) that still run on.
    irc::RunOnCodes codesOf(int line) const;

private:
    struct Code {
        int line = 0;
        std::uint32_t offset = 0;
    };
    void noteBoundary(std::int64_t position);

    const Document& doc_;
    std::vector<Code> codes_;
};

} // namespace vextil::document
