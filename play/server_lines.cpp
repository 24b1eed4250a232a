/*
 * Cuts each chunk at CR or LF and reports the lines in order, straight from the chunk when whole,
 * through partial_ when one began in an earlier chunk.
 */
#include "play/server_lines.h"

#include <algorithm>

namespace vextil::play {

bool ServerLines::feed(QByteArrayView bytes, const std::function<bool(std::string_view)>& onLine) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        const char* stop = std::find_if(p, end, [](char c) { return c == '\r' || c == '\n'; });
        // Tested before appending, so 9000 kept bytes and 300 new ones (9300 > 9216) stop the feed
        // with partial_ emptied.
        if (partial_.size() + std::size_t(stop - p) > kMaxServerLine) {
            partial_.clear();
            overflowed_ = true;
            return false;
        }
        if (stop == end) {
            partial_.append(p, end);
            return true;
        }
        bool goOn = true;
        if (!partial_.empty()) {
            partial_.append(p, stop);
            goOn = onLine(partial_);
            partial_.clear();
        } else if (stop > p) {
            goOn = onLine(std::string_view(p, std::size_t(stop - p)));
        }
        if (!goOn)
            return false;
        p = stop + 1;
    }
    return true;
}

} // namespace vextil::play
