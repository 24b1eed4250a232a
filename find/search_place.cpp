#include "find/search_place.h"

#include <algorithm>

namespace vextil::find {

namespace {

// Whether byte position `pos` lies between the CR and the LF of a pair.
bool insidePair(std::string_view t, std::int64_t pos) {
    const auto at = static_cast<std::size_t>(pos);
    return pos > 0 && at < t.size() && t[at - 1] == '\r' && t[at] == '\n';
}

} // namespace

ByteRange shownRange(std::string_view t, ByteRange range) {
    // Nothing lies behind the end of the text.
    const auto size = static_cast<std::int64_t>(t.size());
    std::int64_t start = std::min(range.start, size);
    std::int64_t end = std::min(range.end(), size);
    if (insidePair(t, start))
        --start;
    // A caret stays a caret, in front of the pair.
    if (range.length == 0)
        end = start;
    else if (insidePair(t, end))
        ++end;
    return {start, end - start};
}

void SearchPlace::remember(ByteRange range, ByteRange shown, std::uint64_t revision) {
    kept_ = true;
    range_ = range;
    shown_ = shown;
    revision_ = revision;
}

std::int64_t SearchPlace::selStart(ByteRange boxSelection, std::uint64_t revision) const {
    if (kept_ && revision == revision_ && boxSelection == shown_)
        return range_.start;
    return boxSelection.start;
}

} // namespace vextil::find
