#pragma once

#include <QByteArrayView>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vextil::play {

// Splits what a server sends into lines. CR, LF or both end a line (some servers send bare
// LF); empty lines are skipped. Only the unfinished line is kept, and never more than
// kMaxServerLine bytes of it, so a server that sends without end cannot take the memory.
class ServerLines {
public:
    // IRCv3 allows 8191 bytes of tags in front of a 512-byte message.
    static constexpr std::size_t kMaxServerLine = 9216;

    // Hands every finished line to `onLine`, which says whether to go on. False when a line
    // grew past the bound (the rest is dropped) or `onLine` said stop.
    bool feed(QByteArrayView bytes, const std::function<bool(std::string_view)>& onLine);
    void clear() { partial_.clear(); }
    std::size_t kept() const { return partial_.size(); }
    bool overflowed() const { return overflowed_; }

private:
    std::string partial_;
    bool overflowed_ = false;
};

} // namespace vextil::play
