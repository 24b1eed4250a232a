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
    : entries_(kEntries) {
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
    for (Entry& e : entries_)
        e.hash = 0;
    keyed_ = false;
}

bool StepMemo::replay(std::vector<Node>& arena, std::size_t begin, std::size_t end,
                      const CellNeeds& c) {
    keyed_ = makeKey(arena, begin, end, c);
    if (!keyed_)
        return false;
    const Entry& e = entryOf();
    if (e.hash != hash_ || e.key.size() != words_ ||
        std::memcmp(e.key.data(), key_.data(), words_ * sizeof(std::uint64_t)) != 0)
        return false;
    keyed_ = false;
    const std::size_t at = arena.size();
    arena.resize(at + e.layer.size());
    for (std::size_t i = 0; i < e.layer.size(); ++i) {
        Node m = e.layer[i];
        m.state =
            State(back(m.state.fg()), back(m.state.bg()), m.state.toggles(), m.state.mustBreak());
        m.prev += int(begin);
        m.cost += arena[std::size_t(m.prev)].cost;
        arena[at + i] = m;
    }
    return true;
}

void StepMemo::remember(const std::vector<Node>& arena, std::size_t begin, std::size_t end) {
    if (!keyed_ || arena.size() == end || arena.size() - end > kMaxAfter)
        return;
    keyed_ = false;
    const std::uint8_t named[2] = {next_[0], next_[1]};
    const std::size_t rgbNamed = rgbCount_;
    Entry& e = entryOf();
    e.layer.resize(arena.size() - end);
    for (std::size_t i = end; i < arena.size(); ++i) {
        Node n = arena[i];
        n.state = State(rename(n.state.fg()), rename(n.state.bg()), n.state.toggles(),
                        n.state.mustBreak());
        n.cost -= arena[std::size_t(n.prev)].cost;
        n.prev -= int(begin);
        e.layer[i - end] = n;
    }
    // A colour the step itself had not met could not be named back.
    if (next_[0] != named[0] || next_[1] != named[1] || rgbCount_ != rgbNamed || full_) {
        e.hash = 0;
        return;
    }
    e.hash = hash_;
    e.key.assign(key_.begin(), key_.begin() + std::ptrdiff_t(words_));
}

} // namespace vextil::irc::writing
