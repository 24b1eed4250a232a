#pragma once

#include "irc/write_plan.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

// The states of the shortest-writing search (see write_line.cpp) and the set of them reached
// after one cell. Only the writer uses these.
namespace vextil::irc::writing {

enum class Kind : std::uint8_t { None, Fg, Bare, Pair, BareFg, SetFg };

// The reader's colours and toggles packed in one word, so that comparing and hashing a state is
// one operation: foreground and background (25 bits each), the toggles (5) and whether the next
// cell needs a code in front of it (a colour code ending in front of a comma could take in the
// comma and the digits after it).
class State {
public:
    State() = default;
    State(Key fg, Key bg, std::uint8_t toggles, bool mustBreak = false)
        : bits_(std::uint64_t(fg) | std::uint64_t(bg) << 25 | std::uint64_t(toggles) << 50 |
                std::uint64_t(mustBreak) << 55) {}
    Key fg() const { return Key(bits_ & kKeyMask); }
    Key bg() const { return Key(bits_ >> 25 & kKeyMask); }
    std::uint8_t toggles() const { return std::uint8_t(bits_ >> 50 & 31); }
    bool mustBreak() const { return (bits_ >> 55 & 1) != 0; }
    std::uint64_t colours() const { return bits_ & kColourMask; }
    State withBreak(bool b) const { return State((bits_ & ~kBreakBit) | std::uint64_t(b) << 55); }
    std::uint64_t bits() const { return bits_; }
    friend bool operator==(const State&, const State&) = default;

private:
    static constexpr std::uint64_t kKeyMask = 0x1FFFFFF;
    static constexpr std::uint64_t kColourMask = (std::uint64_t(1) << 50) - 1;
    static constexpr std::uint64_t kBreakBit = std::uint64_t(1) << 55;
    explicit State(std::uint64_t bits)
        : bits_(bits) {}
    std::uint64_t bits_ = 0;
};

// The codes in front of a cell; the colours they set are those of the state they lead to.
struct Step {
    bool reset = false;     // 0F first
    bool separator = false; // 02 02: nothing changes, but a code must stand here
    Kind kind = Kind::None;
    Follow follow = Follow::Other;
    std::uint8_t toggles = 0; // toggled after the colour codes
};

// Bytes first; among writings of as many bytes, the one that changes reverse on fewer cells,
// which reads more like what was drawn.
using Cost = std::int64_t;
constexpr int kByteShift = 24;
constexpr Cost kNoCost = std::numeric_limits<Cost>::max();

// Small, as every step copies many: 32 bytes.
struct Node {
    Cost cost = 0;
    State state;
    int prev = -1;
    Step step;
};

// Toggle codes between two sets of toggles (five bits): a table, as std::popcount is a library
// call on the base x86-64 target.
constexpr std::uint8_t kFlipCount[32] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,
                                         1, 2, 2, 3, 2, 3, 3, 4, 2, 3, 3, 4, 3, 4, 4, 5};

inline int flipCount(std::uint8_t a, std::uint8_t b) {
    return kFlipCount[(a ^ b) & 31];
}

// The states reached after one cell, in the order first reached, found again by a hash table
// of the whole state; states of the same colours are chained for dropping dominated ones. All
// cells' states live in one arena, each cell's after the previous cell's. A slot belongs to the
// current cell when it carries the cell's stamp, so starting a cell clears nothing.
class Layer {
public:
    static constexpr std::size_t kSlots = 1024;
    // Far more states than a line reaches; one left out can make the writing longer, never
    // wrong.
    static constexpr std::size_t kMaxStates = kSlots / 2;

    explicit Layer(std::vector<Node>& arena);

    // The arena index of state s, or -1; `slot` is then where it goes.
    int find(State s, std::size_t& slot) const {
        for (slot = hash(s.bits());; slot = (slot + 1) & (kSlots - 1)) {
            const std::uint32_t entry = slots_[slot];
            if (entry >> 16 != stamp_)
                return -1;
            const int at = int(begin_) + int(entry & 0xFFFF);
            if (arena_[std::size_t(at)].state == s)
                return at;
        }
    }
    Cost costAt(int at) const { return arena_[std::size_t(at)].cost; }
    // A cheaper node for the state at arena index `at`.
    void replace(int at, const Node& n) { arena_[std::size_t(at)] = n; }
    // A state not reached yet, at the slot find() gave; left out when the layer is full.
    void add(std::size_t slot, const Node& n);
    // Node n replaces the node of its state if cheaper; the first of equal cost stays.
    void offer(const Node& n) {
        std::size_t slot = 0;
        const int at = find(n.state, slot);
        if (at < 0)
            add(slot, n);
        else if (n.cost < arena_[std::size_t(at)].cost)
            arena_[std::size_t(at)] = n;
    }
    // The cost of state s in the layer so far, or kNoCost if it has not been reached.
    Cost costOf(State s) const {
        std::size_t slot = 0;
        const int at = find(s, slot);
        return at < 0 ? kNoCost : arena_[std::size_t(at)].cost;
    }
    // Ends the cell's layer, dropping its dominated states if asked; the next layer starts
    // where the arena ends.
    void close(bool dropDominated);
    // Starts a layer where the arena ends.
    void restart();

private:
    static std::size_t hash(std::uint64_t bits) {
        return std::size_t((bits * 0x9E3779B97F4A7C15u) >> 54); // the top 10 bits
    }
    void dropDominated();

    std::vector<Node>& arena_;
    std::size_t begin_;
    std::uint32_t stamp_ = 1;
    std::array<std::uint32_t, kSlots> slots_{};  // stamp << 16 | index in the layer
    std::array<std::uint32_t, kSlots> groups_{}; // stamp << 16 | first state of the colours
    std::array<std::uint16_t, kMaxStates> sameNext_{};
    bool shared_ = false; // two states of the same colours were reached
};

} // namespace vextil::irc::writing
