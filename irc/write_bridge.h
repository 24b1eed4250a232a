#pragma once

#include "irc/write_plan.h"
#include "irc/write_states.h"

#include <cstddef>
#include <vector>

// Cells the shortest-writing search (see write_line.cpp) can pass over without a step.
namespace vextil::irc::writing {

// Whether cell b is drawn in the same format as cell a before it, with nothing a code could run
// into: its character may differ, as codes in front of either are the same bytes.
bool repeats(const CellNeeds& a, const CellNeeds& b);

// Between two cells of the same fixed colours (the blocks of a run of art), cells that every
// state after the first one shows as it is (the run's spaces) leave each of those states where
// it was, as long as no state can reach another's place for as little as that one costs. Then
// the second cell ends with the very states, costs and ways there as the first (see the
// reasons at bridgeEnd). The layer arena[begin, end) is the one after cell `fixed`; the cell
// at `from` is the first one after it that does not simply go on. Returns the second cell of
// the same colours, or 0 where the cells cannot be passed over.
std::size_t bridgeEnd(const std::vector<CellNeeds>& needs, std::size_t fixed, std::size_t from,
                      const std::vector<Node>& arena, std::size_t begin, std::size_t end);

} // namespace vextil::irc::writing
