#include "textbuf/chunk_store.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vextil::textbuf {

namespace {

// Small enough that rewriting one costs microseconds, large enough that 8 MiB make about
// 2,000 of them. Fresh chunks are filled half, so typing rarely splits one.
constexpr std::size_t kMaxChunk = 8192;
constexpr std::size_t kFillChunk = 4096;
constexpr std::size_t kSmallChunk = 512;

// Bytes of a class counted 16 at a time: the compare gives FF for each byte of the class, which
// subtracted adds one to its lane; the lanes are summed before any can pass 255. GCC does not
// vectorise the plain loop at -O2, and counting is what opening a UTF-8 document spent its
// time on.
template <typename Match> std::int64_t countBytes(const char* p, std::size_t n, Match match) {
    std::int64_t count = 0;
    std::size_t j = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    while (j + 16 <= n) {
        __m128i lanes = zero;
        const std::size_t end = std::min(n - 15, j + 255 * 16);
        for (; j < end; j += 16)
            lanes = _mm_sub_epi8(lanes, match.block(p + j));
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        count += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
    }
#endif
    for (; j < n; ++j)
        count += match.one(p + j);
    return count;
}

// A class of single bytes as countBytes takes it.
template <typename Byte> struct EachByte {
#if defined(__SSE2__)
    static __m128i block(const char* p) {
        return Byte::block(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
#endif
    static int one(const char* p) {
        return Byte::one(static_cast<unsigned char>(*p));
    }
};

// UTF-8 continuation bytes, 80..BF: below -64 as signed bytes.
struct Continuation {
#if defined(__SSE2__)
    static __m128i block(__m128i v) {
        return _mm_cmplt_epi8(v, _mm_set1_epi8(-64));
    }
#endif
    static int one(unsigned char b) {
        return (b & 0xC0) == 0x80;
    }
};

// Line feeds.
struct LineFeed {
#if defined(__SSE2__)
    static __m128i block(const char* p) {
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                              _mm_set1_epi8('\n'));
    }
#endif
    static int one(const char* p) {
        return *p == '\n';
    }
};

// Line feeds right after a carriage return (the byte in front of p is the line's to read).
struct FeedAfterReturn {
#if defined(__SSE2__)
    static __m128i block(const char* p) {
        return _mm_and_si128(
            LineFeed::block(p),
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1)),
                           _mm_set1_epi8('\r')));
    }
#endif
    static int one(const char* p) {
        return *p == '\n' && p[-1] == '\r';
    }
};

// Where the break numbered `value` (from 0) ends in c: its LF, or c's size. The breaks of 16
// bytes are counted at once, so that short lines do not pay a call of memchr each, and memchr
// crosses long lines; a loop over the bytes took a tenth of a brush move.
std::size_t nthBreak(std::string_view c, bool lf, std::int64_t value) {
    const char* p = c.data();
    const std::size_t n = c.size();
    // An LF at a chunk's first byte never ends a CR LF pair of this chunk.
    std::size_t j = lf ? 0 : 1;
    std::int64_t seen = 0; // breaks in front of j
#if defined(__SSE2__)
    while (j + 16 <= n) {
        const __m128i hits = lf ? LineFeed::block(p + j) : FeedAfterReturn::block(p + j);
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask == 0) {
            // A long line: memchr crosses it many bytes at a time to its LF.
            const void* at = std::memchr(p + j + 16, '\n', n - j - 16);
            if (!at)
                return n;
            j = static_cast<std::size_t>(static_cast<const char*>(at) - p);
            continue;
        }
        const int count = std::popcount(mask);
        if (seen + count > value) {
            for (std::int64_t k = value - seen; k > 0; --k)
                mask &= mask - 1;
            return j + static_cast<std::size_t>(std::countr_zero(mask));
        }
        seen += count;
        j += 16;
    }
#endif
    for (; j < n; ++j)
        if (p[j] == '\n' && (lf || p[j - 1] == '\r') && ++seen > value)
            return j;
    return n;
}

// The first bytes of four-byte characters, F0..F4: -16 to -12 as signed bytes.
struct AstralLead {
#if defined(__SSE2__)
    static __m128i block(__m128i v) {
        return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-17)),
                             _mm_cmplt_epi8(v, _mm_set1_epi8(-11)));
    }
#endif
    static int one(unsigned char b) {
        return b >= 0xF0 && b <= 0xF4;
    }
};

// The length of the chunk that starts at `at`: a CR LF pair stays in one chunk.
template <typename ByteAt>
std::size_t chunkLength(std::size_t at, std::size_t total, ByteAt byteAt) {
    std::size_t n = std::min(kFillChunk, total - at);
    if (at + n < total && byteAt(at + n - 1) == '\r' && byteAt(at + n) == '\n')
        ++n;
    return n;
}

// Where the bytes of one block of 64 are line feeds, UTF-8 continuation bytes (80..BF) and the
// first bytes of four-byte characters (F0..F4): bit k for byte k.
struct BlockMasks {
    std::uint64_t feeds = 0;
    std::uint64_t continuations = 0;
    std::uint64_t astral = 0;
};

template <bool Utf8> [[gnu::always_inline]] inline BlockMasks blockMasks(const unsigned char* p) {
    BlockMasks m;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    auto bits = [](__m128i match, int k) {
        return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(match))} << (16 * k);
    };
    const __m128i v[4] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48))};
    m.feeds = bits(_mm_cmpeq_epi8(v[0], lf), 0) | bits(_mm_cmpeq_epi8(v[1], lf), 1) |
              bits(_mm_cmpeq_epi8(v[2], lf), 2) | bits(_mm_cmpeq_epi8(v[3], lf), 3);
    if constexpr (Utf8) {
        m.continuations = bits(Continuation::block(v[0]), 0) | bits(Continuation::block(v[1]), 1) |
                          bits(Continuation::block(v[2]), 2) | bits(Continuation::block(v[3]), 3);
        // Four-byte characters are rare: their bits only where the block has one.
        const __m128i a[4] = {AstralLead::block(v[0]), AstralLead::block(v[1]),
                              AstralLead::block(v[2]), AstralLead::block(v[3])};
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a[0], a[1]), _mm_or_si128(a[2], a[3]))))
            m.astral = bits(a[0], 0) | bits(a[1], 1) | bits(a[2], 2) | bits(a[3], 3);
    }
#else
    for (int k = 0; k < 64; ++k) {
        m.feeds |= std::uint64_t{p[k] == '\n'} << k;
        if constexpr (Utf8) {
            m.continuations |= std::uint64_t(Continuation::one(p[k])) << k;
            m.astral |= std::uint64_t(AstralLead::one(p[k])) << k;
        }
    }
#endif
    return m;
}

// What one pass over a chunk finds: its breaks, the columns of its lines, the four-byte
// characters.
struct ChunkScan {
    std::int64_t breaks = 0;
    std::int64_t columns = 0; // of all its lines, breaks not counted
    std::int64_t astral = 0;
    std::int64_t head = 0;
    std::int64_t tail = 0;
    std::int64_t inner = 0;
};

// One pass over the chunk 64 bytes at a time, whatever the length of its lines: art breaks its
// lines every eighty bytes or so, too often for a call per line to pay off. A line's columns are
// its bytes less the continuation bytes in it, counted from the masks.
template <bool Utf8>
[[gnu::always_inline]] inline ChunkScan scanChunkIn(std::string_view c, text::LineBreak lineBreak) {
    const bool lf = lineBreak == text::LineBreak::Lf;
    const auto* u = reinterpret_cast<const unsigned char*>(c.data());
    const std::size_t n = c.size();
    ChunkScan s;
    std::int64_t lineStart = 0;
    std::int64_t contsBeforeLine = 0; // continuation bytes in front of the line's start
    std::int64_t contsBeforeBlock = 0;
    unsigned char last[64];
    for (std::size_t at = 0; at < n; at += 64) {
        const unsigned char* block = u + at;
        std::uint64_t valid = ~std::uint64_t{0};
        if (n - at < 64) {
            // The end, padded with bytes that match nothing.
            std::memset(last, 0, sizeof last);
            std::memcpy(last, block, n - at);
            block = last;
            valid = (std::uint64_t{1} << (n - at)) - 1;
        }
        const BlockMasks m = blockMasks<Utf8>(block);
        for (std::uint64_t feeds = m.feeds & valid; feeds != 0; feeds &= feeds - 1) {
            const int k = std::countr_zero(feeds);
            const std::int64_t j = static_cast<std::int64_t>(at) + k;
            if (!lf && (j == 0 || u[j - 1] != '\r'))
                continue;
            // Neither the LF nor the CR before it is a continuation byte.
            const std::int64_t conts =
                Utf8 ? contsBeforeBlock +
                           std::popcount(m.continuations & ((std::uint64_t{1} << k) - 1))
                     : 0;
            const std::int64_t lineEnd = lf ? j : j - 1;
            const std::int64_t length = lineEnd - lineStart - (conts - contsBeforeLine);
            s.columns += length;
            if (s.breaks++ == 0)
                s.head = length;
            else
                s.inner = std::max(s.inner, length);
            lineStart = j + 1;
            contsBeforeLine = conts;
        }
        if (Utf8) {
            contsBeforeBlock += std::popcount(m.continuations & valid);
            s.astral += std::popcount(m.astral & valid);
        }
    }
    s.tail = static_cast<std::int64_t>(n) - lineStart - (contsBeforeBlock - contsBeforeLine);
    s.columns += s.tail;
    if (s.breaks == 0)
        s.head = s.tail;
    return s;
}

// Counting the continuation bytes of each line takes a popcount per line: the processor's own
// instruction where it has one (the compiler may not assume it), a library call otherwise.
#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("popcnt")]] ChunkScan scanUtf8Popcnt(std::string_view c, text::LineBreak lineBreak) {
    return scanChunkIn<true>(c, lineBreak);
}
#endif

ChunkScan scanChunk(std::string_view c, text::DocumentFormat format) {
    if (format.encoding == text::Encoding::Cp1252)
        return scanChunkIn<false>(c, format.lineBreak);
#if defined(__x86_64__) || defined(__i386__)
    static const bool popcnt = __builtin_cpu_supports("popcnt");
    if (popcnt)
        return scanUtf8Popcnt(c, format.lineBreak);
#endif
    return scanChunkIn<true>(c, format.lineBreak);
}

} // namespace

ChunkStore::Counts ChunkStore::weights(std::string_view c, std::size_t j) const {
    const auto b = static_cast<std::uint8_t>(c[j]);
    Counts w{1, 0, 0, 0};
    if (format_.startsCharacter(b)) {
        w[Chars] = 1;
        w[Units] = (format_.encoding == text::Encoding::Utf8 && b >= 0xF0 && b <= 0xF4) ? 2 : 1;
    }
    if (b == '\n') {
        if (format_.lineBreak == text::LineBreak::Lf) {
            w[Breaks] = 1;
        } else if (j > 0 && c[j - 1] == '\r') {
            w[Breaks] = 1;
            w[Units] = 0; // the pair shows as one line break
        }
    }
    return w;
}

// Counted 16 bytes at a time (see countBytes): finding a line by its number counts the breaks in
// front of it in its chunk, and the byte loop took a tenth of a brush move.
std::int64_t ChunkStore::breaksIn(const char* p, std::size_t n) const {
    if (format_.lineBreak == text::LineBreak::Lf)
        return countBytes(p, n, LineFeed{});
    return n < 2 ? 0 : countBytes(p + 1, n - 1, FeedAfterReturn{});
}

std::int64_t ChunkStore::charsIn(const char* p, std::size_t n) const {
    if (format_.encoding == text::Encoding::Cp1252)
        return static_cast<std::int64_t>(n);
    return static_cast<std::int64_t>(n) - countBytes(p, n, EachByte<Continuation>{});
}

std::int64_t ChunkStore::countIn(std::string_view c, std::size_t length, Measure m) const {
    switch (m) {
    case Bytes:
        return static_cast<std::int64_t>(length);
    case Breaks:
        return breaksIn(c.data(), length);
    case Chars:
        return charsIn(c.data(), length);
    default:
        break;
    }
    // Units: a character from F0..F4 takes two, a CR LF break one.
    return charsIn(c.data(), length) + astralIn(c.data(), length) -
           breaksIn(c.data(), length) * (format_.breakLength() - 1);
}

std::int64_t ChunkStore::astralIn(const char* p, std::size_t n) const {
    if (format_.encoding == text::Encoding::Cp1252)
        return 0;
    return countBytes(p, n, EachByte<AstralLead>{});
}

std::size_t ChunkStore::scanTo(std::string_view c, Measure m, std::int64_t value) const {
    if (m == Bytes || (m == Chars && format_.encoding == text::Encoding::Cp1252))
        return static_cast<std::size_t>(std::min<std::int64_t>(value, std::ssize(c)));
    if (m == Breaks)
        return nthBreak(c, format_.lineBreak == text::LineBreak::Lf,
                        std::max<std::int64_t>(value, 0));
    if (m == Chars) {
        // UTF-8: a character starts at every byte but 80..BF.
        std::int64_t seen = -1;
        for (std::size_t j = 0; j < c.size(); ++j) {
            if ((static_cast<unsigned char>(c[j]) & 0xC0) != 0x80 && ++seen == value)
                return j;
        }
        return c.size();
    }
    std::int64_t acc = 0;
    for (std::size_t j = 0; j < c.size(); ++j) {
        acc += weights(c, j)[m];
        if (acc > value)
            return j;
    }
    return c.size();
}

void ChunkStore::recount(std::size_t i, bool updateSums) {
    const ChunkScan scan = scanChunk(chunks_[i].view(), format_);
    shapes_[i] = Shape{scan.head, scan.tail, scan.inner};
    Counts n{};
    n[Bytes] = static_cast<std::int64_t>(chunks_[i].size());
    n[Breaks] = scan.breaks;
    // Every byte of a break is a character of its own.
    n[Chars] = scan.columns + scan.breaks * format_.breakLength();
    n[Units] = n[Chars] + scan.astral - scan.breaks * (format_.breakLength() - 1);
    if (updateSums) {
        for (int m = 0; m < kMeasures; ++m)
            sums_[m].add(i, n[m] - counts_[i][m]);
    }
    counts_[i] = n;
    widest_ = -1;
}

void ChunkStore::rebuild() {
    for (int m = 0; m < kMeasures; ++m) {
        std::vector<std::int64_t> v(counts_.size());
        for (std::size_t i = 0; i < counts_.size(); ++i)
            v[i] = counts_[i][m];
        sums_[m].assign(v);
    }
    widest_ = -1;
}

void ChunkStore::setFormat(text::DocumentFormat format) {
    format_ = format;
    adopt(text());
}

// The parts, one after the other, cut into fresh chunks without joining them first: a large
// insertion copies its bytes once.
std::vector<ChunkStore::Chunk> ChunkStore::split(Parts parts) const {
    std::size_t total = 0;
    for (std::string_view p : parts)
        total += p.size();
    auto byteAt = [&parts](std::size_t i) {
        for (std::string_view p : parts) {
            if (i < p.size())
                return p[i];
            i -= p.size();
        }
        return '\0';
    };
    std::vector<Chunk> out;
    out.reserve(total / kFillChunk + 1);
    std::size_t at = 0;
    std::size_t part = 0;
    std::size_t offset = 0;
    while (at < total) {
        const std::size_t n = chunkLength(at, total, byteAt);
        std::string chunk;
        chunk.reserve(n);
        for (std::size_t need = n; need > 0;) {
            while (offset == parts[part].size()) {
                ++part;
                offset = 0;
            }
            const std::size_t take = std::min(need, parts[part].size() - offset);
            chunk.append(parts[part].substr(offset, take));
            offset += take;
            need -= take;
        }
        out.push_back(Chunk{std::make_shared<std::string>(std::move(chunk))});
        at += n;
    }
    return out;
}

std::int64_t ChunkStore::sharedHead(std::string_view bytes) const {
    std::int64_t same = 0;
    for (const Chunk& chunk : chunks_) {
        const std::string_view c = chunk.view();
        const std::size_t n = std::min(c.size(), bytes.size() - static_cast<std::size_t>(same));
        const auto at = std::mismatch(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(n),
                                      bytes.begin() + same);
        same += at.first - c.begin();
        if (at.first != c.begin() + static_cast<std::ptrdiff_t>(c.size()))
            break;
    }
    return same;
}

std::int64_t ChunkStore::sharedTail(std::string_view bytes, std::int64_t limit) const {
    std::int64_t same = 0;
    for (auto chunk = chunks_.rbegin(); chunk != chunks_.rend() && same < limit; ++chunk) {
        const std::string_view c = chunk->view();
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::int64_t>(std::ssize(c), limit - same));
        const auto at = std::mismatch(c.rbegin(), c.rbegin() + static_cast<std::ptrdiff_t>(n),
                                      bytes.rbegin() + same);
        same += at.first - c.rbegin();
        if (at.first != c.rend())
            break;
    }
    return same;
}

void ChunkStore::countAll() {
    counts_.assign(chunks_.size(), Counts{});
    shapes_.assign(chunks_.size(), Shape{});
    for (std::size_t i = 0; i < chunks_.size(); ++i)
        recount(i, false);
    rebuild();
}

void ChunkStore::assign(std::string_view bytes) {
    chunks_ = split({bytes, {}, {}});
    adopted_.reset();
    sharedChunks_ = 0;
    countAll();
}

void ChunkStore::adopt(std::string&& bytes) {
    adopted_ = std::make_shared<std::string>(std::move(bytes));
    const std::string_view all(*adopted_);
    chunks_.clear();
    chunks_.reserve(all.size() / kFillChunk + 1);
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t n = chunkLength(at, all.size(), [all](std::size_t j) { return all[j]; });
        chunks_.push_back(Chunk{{}, all.data() + at, n});
        at += n;
    }
    sharedChunks_ = chunks_.size();
    if (sharedChunks_ == 0)
        adopted_.reset();
    countAll();
}

std::string& ChunkStore::own(std::size_t i) {
    Chunk& c = chunks_[i];
    if (c.shared || !c.owned || c.owned.use_count() > 1) {
        const std::string_view was = c.view();
        auto bytes = std::make_shared<std::string>();
        bytes->reserve(std::max(kFillChunk, was.size()));
        bytes->assign(was);
        if (c.shared) {
            c.shared = nullptr;
            dropShared(1);
        }
        c.owned = std::move(bytes);
    } else {
        // No snapshot holds the bytes now; one that let go of them on another thread read them
        // before it did.
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *c.owned;
}

TextSnapshot ChunkStore::snapshot() const {
    TextSnapshot s;
    s.holders_.reserve(chunks_.size());
    s.pieces_.reserve(chunks_.size());
    for (const Chunk& c : chunks_) {
        if (c.shared)
            s.add(adopted_, c.view());
        else if (c.owned && !c.owned->empty())
            s.add(c.owned, *c.owned);
    }
    return s;
}

// The adopted buffer goes once no chunk views it any more.
void ChunkStore::dropShared(std::size_t chunks) {
    sharedChunks_ -= chunks;
    if (sharedChunks_ == 0)
        adopted_.reset();
}

std::size_t ChunkStore::chunkEndingAt(std::int64_t pos) const {
    if (pos <= 0)
        return 0;
    return std::min(sums_[Bytes].entriesBelow(pos), chunks_.size() - 1);
}

std::size_t ChunkStore::chunkHolding(std::int64_t pos) const {
    return sums_[Bytes].entriesBelow(pos + 1);
}

std::uint8_t ChunkStore::at(std::int64_t pos) const {
    const std::size_t i = chunkHolding(pos);
    return static_cast<std::uint8_t>(
        chunks_[i].view()[static_cast<std::size_t>(pos - chunkStart(i))]);
}

std::string ChunkStore::slice(std::int64_t pos, std::int64_t length) const {
    pos = std::clamp<std::int64_t>(pos, 0, size());
    length = std::clamp<std::int64_t>(length, 0, size() - pos);
    std::string out;
    out.reserve(static_cast<std::size_t>(length));
    std::size_t i = chunkHolding(pos);
    std::size_t offset = static_cast<std::size_t>(pos - chunkStart(i));
    while (length > 0 && i < chunks_.size()) {
        const std::string_view c = chunks_[i].view();
        const std::size_t n = std::min<std::size_t>(c.size() - offset, length);
        out.append(c.substr(offset, n));
        length -= static_cast<std::int64_t>(n);
        offset = 0;
        ++i;
    }
    return out;
}

std::int64_t ChunkStore::before(Measure m, std::int64_t pos) const {
    if (pos <= 0)
        return 0;
    if (pos >= size())
        return total(m);
    const std::size_t i = chunkHolding(pos);
    const std::size_t offset = static_cast<std::size_t>(pos - chunkStart(i));
    return sums_[m].prefix(i) + countIn(chunks_[i].view(), offset, m);
}

std::int64_t ChunkStore::find(Measure m, std::int64_t value) const {
    if (value < 0)
        return 0;
    if (value >= total(m))
        return size();
    const std::size_t i = sums_[m].entriesBelow(value + 1);
    const std::int64_t rest = value - sums_[m].prefix(i);
    return chunkStart(i) + static_cast<std::int64_t>(scanTo(chunks_[i].view(), m, rest));
}

std::int64_t ChunkStore::afterBreak(std::int64_t k) const {
    if (k <= 0)
        return 0;
    if (k > total(Breaks))
        return size();
    return find(Breaks, k - 1) + 1;
}

std::int64_t ChunkStore::widestLine() const {
    if (widest_ >= 0)
        return widest_;
    std::int64_t widest = 0;
    std::int64_t open = 0; // columns of the line that runs on into the next chunk
    for (std::size_t i = 0; i < chunks_.size(); ++i) {
        const Shape& s = shapes_[i];
        if (counts_[i][Breaks] == 0) {
            open += s.head;
            continue;
        }
        widest = std::max({widest, open + s.head, s.inner});
        open = s.tail;
    }
    widest_ = std::max(widest, open);
    return widest_;
}

bool ChunkStore::fixSeam(std::size_t j) {
    if (format_.lineBreak != text::LineBreak::CrLf || j + 1 >= chunks_.size())
        return false;
    const std::string_view l = chunks_[j].view();
    const std::string_view r = chunks_[j + 1].view();
    if (l.empty() || r.empty() || l.back() != '\r' || r.front() != '\n')
        return false;
    std::string& left = own(j);
    std::string& right = own(j + 1);
    left.push_back('\n');
    right.erase(0, 1);
    return true;
}

void ChunkStore::fixSeamsAround(std::size_t first, std::size_t last) {
    bool structural = false;
    // The later seam first, so that a chunk it removes shifts no index still to be looked at.
    for (std::size_t j : {last, first > 0 ? first - 1 : first}) {
        if (fixSeam(j)) {
            recount(j, true);
            if (chunks_[j + 1].size() == 0) {
                chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(j + 1));
                counts_.erase(counts_.begin() + static_cast<std::ptrdiff_t>(j + 1));
                shapes_.erase(shapes_.begin() + static_cast<std::ptrdiff_t>(j + 1));
                structural = true;
            } else {
                recount(j + 1, true);
            }
        }
    }
    if (structural)
        rebuild();
}

// Replaces chunks first..last (inclusive) by the bytes, cut into fresh chunks.
void ChunkStore::replaceChunks(std::size_t first, std::size_t last, Parts parts) {
    std::vector<Chunk> pieces = split(parts);
    const auto at = static_cast<std::ptrdiff_t>(first);
    const auto end = static_cast<std::ptrdiff_t>(last + 1);
    const auto shared = std::count_if(chunks_.begin() + at, chunks_.begin() + end,
                                      [](const Chunk& c) { return c.shared != nullptr; });
    if (shared > 0)
        dropShared(static_cast<std::size_t>(shared));
    chunks_.erase(chunks_.begin() + at, chunks_.begin() + end);
    counts_.erase(counts_.begin() + at, counts_.begin() + end);
    shapes_.erase(shapes_.begin() + at, shapes_.begin() + end);
    const std::size_t n = pieces.size();
    chunks_.insert(chunks_.begin() + at, std::make_move_iterator(pieces.begin()),
                   std::make_move_iterator(pieces.end()));
    counts_.insert(counts_.begin() + at, n, Counts{});
    shapes_.insert(shapes_.begin() + at, n, Shape{});
    for (std::size_t i = first; i < first + n; ++i)
        recount(i, false);
    rebuild();
    if (!chunks_.empty()) {
        const std::size_t lo = std::min(first, chunks_.size() - 1);
        fixSeamsAround(lo, std::min(first + (n ? n - 1 : 0), chunks_.size() - 1));
    }
}

void ChunkStore::insert(std::int64_t pos, std::string_view bytes) {
    if (bytes.empty())
        return;
    pos = std::clamp<std::int64_t>(pos, 0, size());
    if (chunks_.empty()) {
        assign(bytes);
        return;
    }
    const std::size_t i = chunkEndingAt(pos);
    const auto offset = static_cast<std::size_t>(pos - chunkStart(i));
    if (chunks_[i].size() + bytes.size() <= kMaxChunk) {
        own(i).insert(offset, bytes);
        recount(i, true);
        fixSeamsAround(i, i);
        return;
    }
    const std::string_view whole = chunks_[i].view();
    replaceChunks(i, i, {whole.substr(0, offset), bytes, whole.substr(offset)});
}

void ChunkStore::erase(std::int64_t pos, std::int64_t length) {
    pos = std::clamp<std::int64_t>(pos, 0, size());
    length = std::clamp<std::int64_t>(length, 0, size() - pos);
    if (length == 0)
        return;
    const std::size_t i = chunkHolding(pos);
    const auto offset = static_cast<std::size_t>(pos - chunkStart(i));
    const std::size_t chunkSize = chunks_[i].size();
    const bool inOne = offset + static_cast<std::size_t>(length) <= chunkSize;
    if (inOne && chunkSize - static_cast<std::size_t>(length) >= kSmallChunk) {
        own(i).erase(offset, static_cast<std::size_t>(length));
        recount(i, true);
        fixSeamsAround(i, i);
        return;
    }
    // Several chunks, or one that gets small: rewrite them, with a small neighbour joined in.
    const std::size_t last = chunkHolding(pos + length - 1);
    std::size_t first = i;
    std::string kept(chunks_[i].view().substr(0, offset));
    const std::int64_t lastStart = chunkStart(last);
    kept.append(chunks_[last].view().substr(static_cast<std::size_t>(pos + length - lastStart)));
    std::size_t through = last;
    if (kept.size() < kSmallChunk) {
        if (through + 1 < chunks_.size() && chunks_[through + 1].size() < kFillChunk)
            kept += chunks_[++through].view();
        else if (first > 0 && chunks_[first - 1].size() < kFillChunk)
            kept.insert(0, chunks_[--first].view());
    }
    replaceChunks(first, through, {kept, {}, {}});
}

} // namespace vextil::textbuf
