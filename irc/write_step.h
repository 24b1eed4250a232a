#pragma once

#include "irc/write_plan.h"
#include "irc/write_states.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// One step of the shortest-writing search (see write_line.cpp): the states after a cell from
// the states after the one before.
namespace vextil::irc::writing {

class SharedEdges {
public:
    static constexpr std::size_t kKinds = 1024; // see edgeKind

    // Starts a cell: no kind seen yet.
    void restart() {
        if (++stamp_ == 0) {
            entries_.fill({});
            stamp_ = 1;
        }
    }
    // Whether a state's shared edges of kind `kind`, costing `base` before the colour codes,
    // change nothing; remembers them if they can. `top`: what the cheapest state's cost, or
    // kNoCost.
    bool skip(std::uint32_t kind, Cost base, Cost top) {
        Entry& e = entries_[kind];
        if (e.stamp != stamp_) {
            e = {stamp_, base};
            return false;
        }
        if (e.base <= base || top < base)
            return true;
        e.base = base;
        return false;
    }

private:
    struct Entry {
        std::uint32_t stamp = 0;
        Cost base = 0;
    };
    std::array<Entry, kKinds> entries_{};
    std::uint32_t stamp_ = 0;
};

// The first of the cheapest states of arena[begin, end).
std::size_t cheapest(const std::vector<Node>& arena, std::size_t begin, std::size_t end);

// Whether state s shows cell c with reverse changed from the cell's own.
inline bool turnedAt(State s, const CellNeeds& c) {
    return ((s.toggles() & Reverse) != 0) != c.reverse;
}

// Whether every state reached after cell c is one of its ways' fixed states (no colour or
// toggle is free), with no comma after the codes and no break pending: such a step is quick.
bool fixesAll(const std::vector<Node>& arena, std::size_t begin, std::size_t end,
              const CellNeeds& c);

// The states after cell c from those after the one before, arena[begin, end), into `next`.
// all: every colour of the row as a free colour's choice, nothing skipped (for the tests).
// fixed: what fixesAll() gives for the step.
void stepCell(std::vector<Node>& arena, std::size_t begin, std::size_t end, const CellNeeds& c,
              const std::vector<Key>* all, bool fixed, Layer& next, SharedEdges& shared);

} // namespace vextil::irc::writing
