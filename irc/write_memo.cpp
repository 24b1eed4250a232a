#include "irc/write_memo.h"

#include "irc/write_codes.h"

#include <algorithm>
#include <cstring>

namespace vextil::irc::writing {

namespace {

constexpr Key kKeptCheap = 2; // colour 1, which a step may choose for a colour not seen

std::uint64_t mix(std::uint64_t h, std::uint64_t word) {
    return (h ^ word) * 0x9E3779B97F4A7C15u;
}

} // namespace

StepMemo::StepMemo()
    : hashes_(kEntries)
    , entries_(kEntries * kEntryWords) {
    named_[kKeptCheap] = kKeptCheap;
}

// The default and colour 1 keep their names; the others are named in the order met, one-digit
// colours (2 to 10) among themselves, two-digit ones (11 to 99) and hex ones likewise.
std::uint8_t StepMemo::nameNew(Key k) {
    if (!isRgb(k)) {
        std::uint32_t& entry = names_[k];
        if (k == 0 || k == kKeptCheap) {
            entry = stamp_ << 8 | k;
            return std::uint8_t(k);
        }
        std::uint8_t& at = next_[k <= 10 ? 0 : 1];
        if (at == kKeptCheap)
            ++at;
        const std::uint8_t name = at++;
        entry = stamp_ << 8 | name;
        named_[name] = k;
        return name;
    }
    for (std::size_t i = 0; i < rgbCount_; ++i) {
        if (named_[kFirstRgb + i] == k)
            return std::uint8_t(kFirstRgb + i);
    }
    if (rgbCount_ == kRgbNames) {
        full_ = true;
        return 0;
    }
    named_[kFirstRgb + rgbCount_] = k;
    return std::uint8_t(kFirstRgb + rgbCount_++);
}

// The costs before a step in the terms that decide it. Every cost the step compares is one
// before it plus an edge: bytes, and at most one change of reverse. So only the bytes above the
// cheapest count, and of the changes of reverse, how they are ordered and which differ by one:
// gaps of more than two are taken as two, which leaves every comparison as it was. One word a
// state: its renamed colours, toggles and pending break, and those costs.
bool StepMemo::addCosts(const std::vector<Node>& arena, std::size_t begin, std::size_t end) {
    constexpr Cost kTurnedMask = (Cost(1) << kByteShift) - 1;
    const std::size_t count = end - begin;
    std::array<Cost, kMaxBefore> turned;
    std::array<std::uint8_t, kMaxBefore> order; // by changes of reverse
    Cost bytes = kNoCost;
    for (std::size_t i = 0; i < count; ++i) {
        const Cost cost = arena[begin + i].cost;
        bytes = std::min(bytes, cost >> kByteShift);
        const Cost t = cost & kTurnedMask;
        if (t >= kTurnedMask / 2)
            return false; // far more than a line has; the bytes could carry
        turned[i] = t;
        std::size_t at = i;
        for (; at > 0 && turned[order[at - 1]] > t; --at)
            order[at] = order[at - 1];
        order[at] = std::uint8_t(i);
    }
    Cost rank = 0;
    Cost last = turned[order[0]];
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = order[k];
        const Node& n = arena[begin + i];
        rank += std::min<Cost>(turned[i] - last, 2);
        last = turned[i];
        const State s = n.state;
        key_[3 + i] = std::uint64_t(rename(s.fg())) | std::uint64_t(rename(s.bg())) << 8 |
                      std::uint64_t(s.toggles()) << 16 | std::uint64_t(s.mustBreak()) << 21 |
                      std::uint64_t(rank) << 24 |
                      std::uint64_t((n.cost >> kByteShift) - bytes) << 32;
    }
    return true;
}

// The step in renamed terms: the cell's needs in three words, then the states before it.
bool StepMemo::makeKey(const std::vector<Node>& arena, std::size_t begin, std::size_t end,
                       const CellNeeds& c) {
    if (end - begin > kMaxBefore || end == begin)
        return false;
    if (++stamp_ == 1 << 24) {
        names_.fill(0);
        stamp_ = 1;
    }
    next_[0] = 1;
    next_[1] = 11;
    rgbCount_ = 0;
    full_ = false;
    key_[0] = std::uint64_t(c.follow) | std::uint64_t(c.nextDigit) << 2 |
              std::uint64_t(c.nextHex) << 3 | std::uint64_t(c.wayCount) << 4 |
              std::uint64_t(c.toggles) << 6 | std::uint64_t(c.freeBits) << 11 |
              std::uint64_t(c.reverse) << 16 | std::uint64_t(c.nextToggles) << 17 |
              std::uint64_t(c.nextFg.count) << 22 | std::uint64_t(c.nextBg.count) << 25 |
              std::uint64_t(end - begin) << 28;
    std::uint64_t ways = 0;
    for (int w = 0; w < c.wayCount; ++w) {
        const Way& way = c.ways[w];
        ways |= (std::uint64_t(rename(way.fg)) | std::uint64_t(rename(way.bg)) << 8 |
                 std::uint64_t(way.fgFree) << 16 | std::uint64_t(way.bgFree) << 17 |
                 std::uint64_t(way.reverse) << 18)
                << (w * 20);
    }
    key_[1] = ways;
    std::uint64_t next = 0;
    for (int k = 0; k < c.nextFg.count; ++k)
        next |= std::uint64_t(rename(c.nextFg.values[k])) << (k * 8);
    for (int k = 0; k < c.nextBg.count; ++k)
        next |= std::uint64_t(rename(c.nextBg.values[k])) << (32 + k * 8);
    key_[2] = next;
    if (!addCosts(arena, begin, end) || full_)
        return false;
    words_ = 3 + (end - begin);
    std::uint64_t h = 0;
    for (std::size_t i = 0; i < words_; ++i)
        h = mix(h, key_[i]);
    hash_ = h | 1;
    return true;
}

void StepMemo::forget() {
    std::fill(hashes_.begin(), hashes_.end(), 0);
    keyed_ = false;
}

// A state after the step in one word: renamed colours, toggles and pending break, the state
// before it counted from the layer's first, the bytes and change of reverse of the edge, and
// the codes. False where it does not fit, which no real step reaches.
[[gnu::always_inline]] inline bool StepMemo::packed(const Node& n, const Node& from,
                                                    std::size_t begin, std::uint64_t& word) {
    const Cost edge = n.cost - from.cost;
    const Cost bytes = edge >> kByteShift;
    const Cost turned = edge & ((Cost(1) << kByteShift) - 1);
    const std::size_t prev = std::size_t(n.prev) - begin;
    if (bytes < 0 || bytes > 255 || turned > 1 || prev >= 32)
        return false;
    const Step& s = n.step;
    word = std::uint64_t(rename(n.state.fg())) | std::uint64_t(rename(n.state.bg())) << 8 |
           std::uint64_t(n.state.toggles()) << 16 | std::uint64_t(n.state.mustBreak()) << 21 |
           std::uint64_t(prev) << 22 | std::uint64_t(bytes) << 27 | std::uint64_t(turned) << 35 |
           std::uint64_t(s.reset) << 36 | std::uint64_t(s.separator) << 37 |
           std::uint64_t(s.kind) << 38 | std::uint64_t(s.follow) << 41 |
           std::uint64_t(s.toggles) << 43;
    return true;
}

[[gnu::always_inline]] inline Node
StepMemo::unpacked(std::uint64_t word, const std::vector<Node>& arena, std::size_t begin) const {
    Node n;
    n.state = State(back(Key(word & 0xFF)), back(Key(word >> 8 & 0xFF)),
                    std::uint8_t(word >> 16 & 31), (word >> 21 & 1) != 0);
    n.prev = int(begin + (word >> 22 & 31));
    n.cost = arena[std::size_t(n.prev)].cost + (Cost(word >> 27 & 0xFF) << kByteShift) +
             Cost(word >> 35 & 1);
    n.step.reset = (word >> 36 & 1) != 0;
    n.step.separator = (word >> 37 & 1) != 0;
    n.step.kind = Kind(word >> 38 & 7);
    n.step.follow = Follow(word >> 41 & 3);
    n.step.toggles = std::uint8_t(word >> 43 & 31);
    return n;
}

bool StepMemo::replay(std::vector<Node>& arena, std::size_t begin, std::size_t end,
                      const CellNeeds& c) {
    keyed_ = makeKey(arena, begin, end, c);
    if (!keyed_ || hashes_[entryOf()] != hash_)
        return false;
    const std::uint64_t* e = &entries_[entryOf() * kEntryWords];
    if ((e[0] & 0xFF) != words_ ||
        std::memcmp(e + 1, key_.data(), words_ * sizeof(std::uint64_t)) != 0)
        return false;
    keyed_ = false;
    const std::size_t count = std::size_t(e[0] >> 8);
    const std::uint64_t* layer = e + 1 + words_;
    const std::size_t at = arena.size();
    arena.resize(at + count);
    for (std::size_t i = 0; i < count; ++i)
        arena[at + i] = unpacked(layer[i], arena, begin);
    return true;
}

void StepMemo::remember(const std::vector<Node>& arena, std::size_t begin, std::size_t end) {
    const std::size_t count = arena.size() - end;
    if (!keyed_ || count == 0 || count > kMaxAfter)
        return;
    keyed_ = false;
    const std::uint8_t named[2] = {next_[0], next_[1]};
    const std::size_t rgbNamed = rgbCount_;
    std::uint64_t* e = &entries_[entryOf() * kEntryWords];
    hashes_[entryOf()] = 0;
    std::uint64_t* layer = e + 1 + words_;
    for (std::size_t i = 0; i < count; ++i) {
        const Node& n = arena[end + i];
        if (!packed(n, arena[std::size_t(n.prev)], begin, layer[i]))
            return;
    }
    // A colour the step itself had not met could not be named back.
    if (next_[0] != named[0] || next_[1] != named[1] || rgbCount_ != rgbNamed || full_)
        return;
    e[0] = std::uint64_t(words_) | std::uint64_t(count) << 8;
    std::copy(key_.begin(), key_.begin() + std::ptrdiff_t(words_), e + 1);
    hashes_[entryOf()] = hash_;
}

} // namespace vextil::irc::writing
