#pragma once

#include "text/document_format.h"
#include "textbuf/fenwick.h"
#include "textbuf/text_snapshot.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vextil::textbuf {

// The bytes of a document in chunks of a few KiB, with running counts of bytes, line breaks,
// characters and text units (UTF-16 code units of the shown text, a line break counting one)
// over the chunks. An edit rewrites one chunk and updates the counts in the logarithm of the
// number of chunks; only a chunk that overflows or empties rebuilds the counts, in time linear
// in the number of chunks (a 2,000th of the bytes). A CR LF pair never straddles two chunks, so
// every chunk counts its own breaks. A text handed over whole (adopt) stays in its own buffer,
// its chunks only views into it, until an edit gives a chunk bytes of its own: opening copies
// nothing. A snapshot shares the chunks as they are; an edit of a shared chunk copies it first.
class ChunkStore {
public:
    enum Measure { Bytes, Breaks, Chars, Units, kMeasures };

    explicit ChunkStore(text::DocumentFormat format = {})
        : format_(format) {}
    // Chunks may point into the store's own adopted buffer, which a copy would not carry along.
    ChunkStore(const ChunkStore&) = delete;
    ChunkStore& operator=(const ChunkStore&) = delete;

    text::DocumentFormat format() const { return format_; }
    // Counts everything again the new way; the bytes stay.
    void setFormat(text::DocumentFormat format);

    void assign(std::string_view bytes);
    // The same, keeping the bytes where they are.
    void adopt(std::string&& bytes);
    void insert(std::int64_t pos, std::string_view bytes);
    void erase(std::int64_t pos, std::int64_t length);

    std::int64_t size() const { return total(Bytes); }
    std::int64_t total(Measure m) const { return sums_[m].total(); }
    std::uint8_t at(std::int64_t pos) const;
    std::string slice(std::int64_t pos, std::int64_t length) const;
    std::string text() const { return slice(0, size()); }
    // The bytes as they are now, sharing the chunks (see TextSnapshot).
    TextSnapshot snapshot() const;

    // The measure summed over the bytes in front of pos.
    std::int64_t before(Measure m, std::int64_t pos) const;
    // The position of the byte that takes the measure past `value` (the start of character
    // number `value`, the end of break number `value` + 1 for Breaks); size() when none does.
    std::int64_t find(Measure m, std::int64_t value) const;
    // The position right after break number `k` (counted from 1); 0 for k = 0.
    std::int64_t afterBreak(std::int64_t k) const;

    // How many bytes at the start, and at the end (at most `limit`), the store shares with
    // the given bytes.
    std::int64_t sharedHead(std::string_view bytes) const;
    std::int64_t sharedTail(std::string_view bytes, std::int64_t limit) const;

    // The most columns any line holds, breaks not counted.
    std::int64_t widestLine() const;

    std::size_t chunkCount() const { return chunks_.size(); }

private:
    struct Shape {
        std::int64_t head = 0;  // columns in front of the first break
        std::int64_t tail = 0;  // columns after the last break
        std::int64_t inner = 0; // widest line with both ends in the chunk
    };
    using Counts = std::array<std::int64_t, kMeasures>;
    // Bytes of its own, or a stretch of the adopted buffer while it is unedited. Its own bytes
    // may be shared with snapshots too, which is why they are held by a shared pointer.
    struct Chunk {
        std::shared_ptr<std::string> owned;
        const char* shared = nullptr;
        std::size_t sharedSize = 0;
        std::string_view view() const {
            if (shared)
                return std::string_view(shared, sharedSize);
            return owned ? std::string_view(*owned) : std::string_view();
        }
        std::size_t size() const { return view().size(); }
    };

    // What byte j of a chunk adds to each measure.
    Counts weights(std::string_view chunk, std::size_t j) const;
    std::int64_t countIn(std::string_view chunk, std::size_t length, Measure m) const;
    std::int64_t breaksIn(const char* p, std::size_t n) const;
    std::int64_t charsIn(const char* p, std::size_t n) const;
    std::int64_t astralIn(const char* p, std::size_t n) const;
    std::size_t scanTo(std::string_view chunk, Measure m, std::int64_t value) const;
    void recount(std::size_t i, bool updateSums);
    void rebuild();
    // The chunk holding position pos, preferring the one it ends when it falls on a seam.
    std::size_t chunkEndingAt(std::int64_t pos) const;
    std::size_t chunkHolding(std::int64_t pos) const;
    std::int64_t chunkStart(std::size_t i) const { return sums_[Bytes].prefix(i); }
    using Parts = std::array<std::string_view, 3>;
    std::vector<Chunk> split(Parts parts) const;
    // The chunk's bytes to edit, copied out of the adopted buffer, or away from a snapshot that
    // shares them, first.
    std::string& own(std::size_t i);
    void dropShared(std::size_t chunks);
    void countAll();
    void replaceChunks(std::size_t first, std::size_t last, Parts parts);
    bool fixSeam(std::size_t j);
    void fixSeamsAround(std::size_t first, std::size_t last);

    text::DocumentFormat format_;
    std::shared_ptr<std::string> adopted_;
    std::size_t sharedChunks_ = 0; // chunks still viewing adopted_
    std::vector<Chunk> chunks_;
    std::vector<Counts> counts_;
    std::vector<Shape> shapes_;
    std::array<Fenwick, kMeasures> sums_;
    mutable std::int64_t widest_ = -1; // -1 until asked again after an edit
};

} // namespace vextil::textbuf
