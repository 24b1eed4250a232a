#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vextil::textbuf {

// The bytes of a document at one moment, sharing the document's chunks instead of copying
// them: taking one costs a pointer per chunk (a few thousand for the largest document), and an
// edit afterwards copies a chunk it shares before changing it, so the snapshot keeps its bytes
// however the document goes on. It may be read, and dropped, on another thread than the one
// that edits the document.
class TextSnapshot {
public:
    TextSnapshot() = default;
    // A snapshot of bytes held nowhere else.
    static TextSnapshot of(std::string bytes);

    std::int64_t size() const { return size_; }
    // The bytes, piece after piece.
    const std::vector<std::string_view>& pieces() const { return pieces_; }
    std::string text() const;

private:
    friend class ChunkStore;
    void add(std::shared_ptr<const std::string> holder, std::string_view piece);

    // What keeps each piece's bytes alive; one entry per piece, often the same holder.
    std::vector<std::shared_ptr<const std::string>> holders_;
    std::vector<std::string_view> pieces_;
    std::int64_t size_ = 0;
};

} // namespace vextil::textbuf
