#pragma once

#include <cstdint>
#include <string_view>

namespace vextil::find {

// A selection of the document in bytes, from 0.
struct ByteRange {
    std::int64_t start = 0;
    std::int64_t length = 0;
    std::int64_t end() const { return start + length; }
    bool operator==(const ByteRange&) const = default;
};

// The nearest selection that a text box keeping each CR LF pair as one line break can hold: an
// edge between the CR and the LF of a pair moves out of the pair, in front of it for the start
// and behind it for the end, so that every byte of the range stays selected. A caret there goes
// in front of the pair; what lies past the end of the text is cut off.
ByteRange shownRange(std::string_view t, ByteRange range);

// Where the find commands go on from. The box may not show a selection exactly (see
// shownRange), so the selection a command made is kept here in bytes, and the next command
// works from it for as long as the box still shows what that command left in it and the
// document was not changed meanwhile. Once the user selects something else or edits, the box's
// own selection counts again.
class SearchPlace {
public:
    // A command selected `range`, which the box shows as `shown`, in the document's `revision`.
    void remember(ByteRange range, ByteRange shown, std::uint64_t revision);
    void forget() { kept_ = false; }

    // The selection start the next command works from, given what the box shows now.
    std::int64_t selStart(ByteRange boxSelection, std::uint64_t revision) const;

private:
    bool kept_ = false;
    ByteRange range_;
    ByteRange shown_;
    std::uint64_t revision_ = 0;
};

} // namespace vextil::find
