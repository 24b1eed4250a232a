#include "irc/write_bridge.h"

#include "irc/write_step.h"

#include <algorithm>

namespace vextil::irc::writing {

namespace {

bool sameWay(const Way& a, const Way& b) {
    return a.fg == b.fg && a.bg == b.bg && a.fgFree == b.fgFree && a.bgFree == b.bgFree &&
           a.reverse == b.reverse;
}

State fixedState(const CellNeeds& c, const Way& w) {
    return State(w.fg, w.bg, static_cast<std::uint8_t>(c.toggles | (w.reverse ? Reverse : 0)));
}

// A cell all of whose ways fix both colours and whose toggles are all fixed: after it, the
// states are exactly its ways' ones.
bool allFixed(const CellNeeds& c) {
    if (c.freeBits != 0)
        return false;
    for (int w = 0; w < c.wayCount; ++w) {
        if (c.ways[w].fgFree || c.ways[w].bgFree)
            return false;
    }
    return true;
}

// Whether state s shows cell c with no code in front of it.
bool showsAsIs(State s, const CellNeeds& c) {
    const auto fixedToggles = static_cast<std::uint8_t>(s.toggles() & ~(c.freeBits | Reverse));
    if (fixedToggles != c.toggles)
        return false;
    const bool reverse = (s.toggles() & Reverse) != 0;
    for (int w = 0; w < c.wayCount; ++w) {
        const Way& way = c.ways[w];
        if (way.reverse == reverse && (way.fgFree || way.fg == s.fg()) &&
            (way.bgFree || way.bg == s.bg()))
            return true;
    }
    return false;
}

int popCount(std::uint8_t bits) {
    return flipCount(bits, 0);
}

// The fewest bytes of codes, over any number of cells, that turn state a into state b: a
// colour code with a number is two bytes at least, a bare 03 or 0F one; each toggle that differs
// takes a code of its own, unless 0F turns them all off first.
Cost leastBetween(State a, State b) {
    int colours = 0;
    if (a.colours() != b.colours())
        colours = b.fg() == 0 && b.bg() == 0 ? 1 : 2;
    const int toggles = std::min(flipCount(a.toggles(), b.toggles()), 1 + popCount(b.toggles()));
    return Cost(std::max(colours, toggles)) << kByteShift;
}

// The last cell passed over: the first one after `from` that repeats cell `fixed`, when the
// ones before it all show every state of the layer as it is, with no step between them.
std::size_t closingCell(const std::vector<CellNeeds>& needs, std::size_t fixed, std::size_t from,
                        const std::vector<Node>& arena, std::size_t begin, std::size_t end) {
    for (std::size_t k = from; k < needs.size(); ++k) {
        if (k > from && needs[k].alikeBefore)
            continue; // the same needs as the cell before, which passed
        if (repeats(needs[fixed], needs[k]))
            return k;
        if (needs[k].follow != Follow::Other || (k > from && !repeats(needs[k - 1], needs[k])))
            return 0;
        for (std::size_t s = begin; s < end; ++s) {
            if (!showsAsIs(arena[s].state, needs[k]))
                return 0;
        }
    }
    return 0;
}

} // namespace

bool repeats(const CellNeeds& a, const CellNeeds& b) {
    if (a.follow != Follow::Other || b.follow != Follow::Other || a.wayCount != b.wayCount ||
        a.toggles != b.toggles || a.freeBits != b.freeBits || a.reverse != b.reverse)
        return false;
    for (int w = 0; w < a.wayCount; ++w) {
        if (!sameWay(a.ways[w], b.ways[w]))
            return false;
    }
    return true;
}

// Why the closing cell ends as the fixed one did. The layer holds exactly the fixed cell's ways'
// states, in the ways' order, which is the order the closing cell's step would reach them in
// too (its first state tries the ways in order). Each state staying where it is over the cells
// between writes no code and costs only its changes of reverse. Any other way into a state
// starts from another state of the layer and writes at least leastBetween() bytes, which with
// the condition below costs strictly more: so no other way wins, not even on a tie, nor is a
// state that stays dropped as dominated on the way (a state of its colours reached for less
// than it, plus the toggles between, would again be another way in). Only one cell between
// is stepped (the others repeat the one before), so its layer's limit is far off.
std::size_t bridgeEnd(const std::vector<CellNeeds>& needs, std::size_t fixed, std::size_t from,
                      const std::vector<Node>& arena, std::size_t begin, std::size_t end) {
    if (fixed >= needs.size())
        return 0;
    const CellNeeds& f = needs[fixed];
    if (!allFixed(f) || end - begin != std::size_t(f.wayCount))
        return 0;
    for (int w = 0; w < f.wayCount; ++w) {
        if (!(arena[begin + std::size_t(w)].state == fixedState(f, f.ways[w])))
            return 0;
    }
    const std::size_t closing = closingCell(needs, fixed, from, arena, begin, end);
    if (closing == 0)
        return 0;
    for (std::size_t j = begin; j < end; ++j) {
        const State sj = arena[j].state;
        Cost stays = arena[j].cost;
        for (std::size_t k = from; k <= closing; ++k)
            stays += Cost(turnedAt(sj, needs[k]));
        for (std::size_t i = begin; i < end; ++i) {
            if (i != j && arena[i].cost + leastBetween(arena[i].state, sj) <= stays)
                return 0;
        }
    }
    return closing;
}

} // namespace vextil::irc::writing
