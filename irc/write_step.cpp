#include "irc/write_step.h"

#include "irc/write_codes.h"

#include <limits>
#include <optional>

namespace vextil::irc::writing {

namespace {

// The edges from node `from` (index fromIndex) to state `to` in front of cell `c` where a break
// is pending or a comma follows. The edges that start with 0F cost the same from every state,
// so only the cheapest state tries them. The edges reach two states, the break after the code
// pending or not: each gets the cheapest of its edges (on a tie the first), offered in the
// order first reached, which leaves the layer as offering every edge would.
void relaxBreaking(const Node& from, int fromIndex, State to, const CellNeeds& c, bool tryReset,
                   Layer& next) {
    const bool turned = turnedAt(to, c);
    // No edge can beat the state already reached for less than the fewest bytes any edge costs
    // (the toggles, and a colour byte where the colours change); the state reached with a break
    // pending would lose to it as well.
    if (!tryReset) {
        const int least = flipCount(from.state.toggles(), to.toggles()) +
                          int(from.state.colours() != to.colours());
        if (next.costOf(to) <= from.cost + (Cost(least) << kByteShift) + Cost(turned))
            return;
    }
    int bestBytes[2] = {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
    Step bestStep[2];
    int first = -1;
    for (const bool reset : {false, true}) {
        if (reset && !tryReset)
            break;
        const State base = reset ? State{} : from.state;
        const auto flips = static_cast<std::uint8_t>(base.toggles() ^ to.toggles());
        const int flipCost = flipCount(base.toggles(), to.toggles());
        const Follow follow = flipCost > 0 ? Follow::Other : c.follow;
        colourWays(base.fg(), base.bg(), to.fg(), to.bg(), follow,
                   [&](int cost, Kind kind, Open open) {
                       int total = int(reset) + cost + flipCost;
                       const bool separator = total == 0 && from.state.mustBreak();
                       if (separator)
                           total = 2;
                       const int k =
                           follow == Follow::Comma &&
                           ((open == Open::Dec && c.nextDigit) || (open == Open::Hex && c.nextHex));
                       if (first < 0)
                           first = k;
                       if (total < bestBytes[k]) {
                           bestBytes[k] = total;
                           bestStep[k] = Step{reset, separator, kind, follow, flips};
                       }
                   });
    }
    for (const int k : {first, 1 - first}) {
        if (k < 0 || bestBytes[k] == std::numeric_limits<int>::max())
            continue;
        next.offer(Node{from.cost + (Cost(bestBytes[k]) << kByteShift) + Cost(turned),
                        to.withBreak(k == 1), fromIndex, bestStep[k]});
    }
}

// The cheapest edge from node `from` to state `to` where no comma follows and no break is
// pending: every edge reaches `to` itself, so only the cheapest counts, and it is known before
// the layer is looked at. `turned`: whether `to` changes the cell's reverse.
[[gnu::always_inline]] inline Node edgeTo(const Node& from, int fromIndex, State to, bool turned,
                                          const CellNeeds& c, bool tryReset) {
    const std::uint8_t toggles = to.toggles();
    const auto flips = static_cast<std::uint8_t>(from.state.toggles() ^ toggles);
    const Follow follow = kFlipCount[flips] > 0 ? Follow::Other : c.follow;
    const Code code = shortestColours(from.state, to, follow);
    int bytes = code.bytes + kFlipCount[flips];
    if (tryReset) {
        const Follow resetFollow = kFlipCount[toggles] > 0 ? Follow::Other : c.follow;
        const Code resetCode = shortestColours(State{}, to, resetFollow);
        const int resetBytes = 1 + resetCode.bytes + kFlipCount[toggles];
        if (resetBytes < bytes)
            return Node{from.cost + (Cost(resetBytes) << kByteShift) + Cost(turned), to, fromIndex,
                        Step{true, false, resetCode.kind, resetFollow, toggles}};
    }
    return Node{from.cost + (Cost(bytes) << kByteShift) + Cost(turned), to, fromIndex,
                Step{false, false, code.kind, follow, flips}};
}

// Offers every edge from node `from` to state `to`.
[[gnu::always_inline]] inline void relax(const Node& from, int fromIndex, State to, bool turned,
                                         const CellNeeds& c, bool tryReset, Layer& next) {
    if (c.follow == Follow::Comma || from.state.mustBreak()) {
        relaxBreaking(from, fromIndex, to, c, tryReset, next);
        return;
    }
    const Node n = edgeTo(from, fromIndex, to, turned, c, tryReset);
    std::size_t slot = 0;
    const int at = next.find(to, slot);
    if (at >= 0 && next.costAt(at) <= n.cost)
        return;
    if (at < 0)
        next.add(slot, n);
    else
        next.replace(at, n);
}

struct Choices {
    Key values[8];
    int count = 0;
    bool has(Key k) const {
        for (int i = 0; i < count; ++i) {
            if (values[i] == k)
                return true;
        }
        return false;
    }
    void add(Key k) {
        if (count < 8 && !has(k))
            values[count++] = k;
    }
};

constexpr Key kCheap = 2; // colour 1: any one-digit number does for a colour that is not seen

// The values worth trying for a colour of a cell where it does not show, after the one it has:
// the ones the next cells need, the default, and, where a code is written anyway for the other
// colour, the cheapest to write (or every colour of the row, for the tests).
Choices freeChoices(const Keys& next, bool otherChanges, const std::vector<Key>* all) {
    Choices c;
    for (int i = 0; i < next.count; ++i)
        c.values[i] = next.values[i]; // distinct already
    c.count = next.count;
    c.add(0); // 0F or a bare 03 may set it anyway
    if (otherChanges || all)
        c.add(kCheap);
    if (all) {
        for (Key k : *all)
            c.add(k);
    }
    return c;
}

// The free choices of one cell's free colour, with and without the other colour changing.
struct FreeChoices {
    Choices values[2];
    FreeChoices(const Keys& next, const std::vector<Key>* all)
        : values{freeChoices(next, false, all), freeChoices(next, true, all)} {}
};

// The free toggles the cheapest state tries. Every value, as 0F turns them off; but a value
// that turns on a toggle no state has and no later cell needs costs that toggle's code more than
// the same state without it, reached from the same state, which then drops it as dominated:
// such values are left out where that cannot change the layer (no break pending, fewer states
// than the layer's limit could be reached by, a space, whose codes nothing runs into).
std::uint8_t cheapestVaries(const std::vector<Node>& arena, std::size_t begin, std::size_t end,
                            std::size_t best, const CellNeeds& c, bool all) {
    constexpr std::size_t kFewStates = 25; // 2 ways x (25 + 6 colours) x 4 toggles x 2 < 512
    if (all || arena[best].state.mustBreak() || end - begin > kFewStates ||
        c.follow != Follow::Other)
        return c.freeBits;
    std::uint8_t needed = c.nextToggles;
    for (std::size_t i = begin; i < end; ++i)
        needed |= arena[i].state.toggles();
    return c.freeBits & needed;
}

// The edges of a way to the values shared by every state (the fixed colours, the free choices
// after a state's own colour) reach the same states from every state that matches the way's
// fixed colours alike, and cost the same but for the state's cost and the toggle codes. A
// state whose shared edges would cost no less than an earlier one's can neither reach a new
// state by them nor beat the earlier one's edges, which came first: it tries only its own
// colour. Where no comma follows, no cost on the way matters, only each state's cheapest edge
// and the order states are first reached in: so a state whose shared edges cost more than the
// cheapest state's also tries only its own, once some state has reached the shared ones.
// The kind of a state's shared edges: the way, how the state matches its fixed colours (which
// also decides whether the cheapest free colour is tried), the toggles reached, whether the
// state must be followed by a code, and where a digit or comma follows whether toggle codes
// stand between.
std::uint32_t edgeKind(int way, int match, std::uint8_t toggles, State from, const CellNeeds& c) {
    const bool flips = c.follow != Follow::Other && from.toggles() != toggles;
    return std::uint32_t(way) | std::uint32_t(match) << 1 | std::uint32_t(toggles) << 3 |
           std::uint32_t(from.mustBreak()) << 8 | std::uint32_t(flips) << 9;
}

// The cost of a state's edges to `toggles` before the colour codes.
Cost edgeBase(State from, Cost cost, std::uint8_t toggles) {
    return cost + (Cost(flipCount(from.toggles(), toggles)) << kByteShift);
}

// How state s matches way w's fixed colours: for a free foreground whether the background
// changes, for a free background whether the foreground does, else which of the two differ.
inline int matchOf(const Way& w, State s) {
    const bool fgChanges = w.fgFree || w.fg != s.fg();
    const bool bgChanges = w.bgFree || w.bg != s.bg();
    if (w.fgFree)
        return bgChanges;
    if (w.bgFree)
        return fgChanges;
    return int(fgChanges) | int(bgChanges) << 1;
}

// One cell's search step: the states before it, the cheapest of them and what is shared.
struct CellStep {
    std::vector<Node>& arena;
    const CellNeeds& c;
    const std::vector<Key>* all;
    Layer& next;
    std::size_t best;
    std::uint8_t bestVaries;
    SharedEdges& shared;
    int topMatch[2] = {-1, -1}; // the cheapest state's match of each way where no comma follows
    std::optional<FreeChoices> frees[2]; // of a free foreground, of a free background
    Node top{};                          // the cheapest state, copied: the arena grows meanwhile

    void fromState(std::size_t i);
    void way(const Node& n, int fromIndex, int w);
    void relaxAll(const Node& n, int fromIndex, const Way& way, int match, std::uint8_t toggles,
                  bool ownOnly);
};

void CellStep::fromState(std::size_t i) {
    const Node n = arena[i]; // a copy: the arena grows meanwhile
    for (int w = 0; w < c.wayCount; ++w)
        way(n, int(i), w);
}

void CellStep::way(const Node& n, int fromIndex, int w) {
    const Way& way = c.ways[w];
    const bool isBest = std::size_t(fromIndex) == best;
    const State s = n.state;
    const int match = matchOf(way, s);
    const bool likeTop = match == topMatch[w] && s.mustBreak() == top.state.mustBreak() &&
                         (c.follow == Follow::Other || (s.toggles() == top.state.toggles()));
    // Each free toggle stays as it is or takes the value the next cells need; from the state
    // that tries 0F, which turns them off, every value is tried.
    const std::uint8_t keep = s.toggles() & c.freeBits;
    const std::uint8_t ahead = c.nextToggles & c.freeBits;
    const auto vary = static_cast<std::uint8_t>(isBest ? bestVaries : (keep ^ ahead));
    const auto rev = static_cast<std::uint8_t>(way.reverse ? Reverse : 0);
    for (unsigned m = vary;; m = (m - 1) & vary) {
        const auto free = static_cast<std::uint8_t>(isBest ? m : ((keep & ~m) | (ahead & m)));
        const auto toggles = static_cast<std::uint8_t>(c.toggles | rev | free);
        const std::uint32_t kind = edgeKind(w, match, toggles, s, c);
        const Cost base = edgeBase(s, n.cost, toggles);
        bool ownOnly = false;
        if (isBest)
            shared.skip(kind, base, kNoCost); // remembered only: its 0F edges may still win
        else if (!all)
            ownOnly =
                shared.skip(kind, base, likeTop ? edgeBase(top.state, top.cost, toggles) : kNoCost);
        relaxAll(n, fromIndex, way, match, toggles, ownOnly);
        if (m == 0)
            break;
    }
}

// The edges from node n of one way and toggles: to its own free colour, then to the shared
// values (at most eight values in all).
void CellStep::relaxAll(const Node& n, int fromIndex, const Way& way, int match,
                        std::uint8_t toggles, bool ownOnly) {
    const bool isBest = std::size_t(fromIndex) == best;
    const bool turned = way.reverse != c.reverse;
    if (!way.fgFree && !way.bgFree) {
        if (!ownOnly)
            relax(n, fromIndex, State(way.fg, way.bg, toggles), turned, c, isBest, next);
        return;
    }
    const bool fg = way.fgFree;
    const Key own = fg ? n.state.fg() : n.state.bg();
    const auto target = [&](Key k) {
        return fg ? State(k, way.bg, toggles) : State(way.fg, k, toggles);
    };
    std::optional<FreeChoices>& choices = frees[fg ? 0 : 1];
    if (!choices)
        choices.emplace(fg ? c.nextFg : c.nextBg, all);
    const Choices& others = choices->values[match];
    relax(n, fromIndex, target(own), turned, c, isBest, next);
    if (ownOnly)
        return;
    int left = 7;
    for (int i = 0; i < others.count && left > 0; ++i) {
        if (others.values[i] != own)
            relax(n, fromIndex, target(others.values[i]), turned, c, isBest, next), --left;
    }
}

} // namespace

// Whether every state reached after cell c is one of its ways' fixed states (no colour or
// toggle is free), with no comma after the codes and no break pending.
bool fixesAll(const std::vector<Node>& arena, std::size_t begin, std::size_t end,
              const CellNeeds& c) {
    if (c.follow == Follow::Comma || c.freeBits != 0)
        return false;
    for (int w = 0; w < c.wayCount; ++w) {
        if (c.ways[w].fgFree || c.ways[w].bgFree)
            return false;
    }
    for (std::size_t i = begin; i < end; ++i) {
        if (arena[i].state.mustBreak())
            return false;
    }
    return true;
}

namespace {

// The bytes of the cheapest colour code into numbered state `to` from other colours, with and
// without a digit next, as shortestColours() gives them: what depends on `to` alone is worked
// out once, as every state of the layer before tries it.
struct CodesInto {
    int sameBg[2]; // from the same background
    int otherBg[2];
    explicit CodesInto(State to) {
        const Key f1 = to.fg();
        const Key b1 = to.bg();
        for (const bool digit : {false, true}) {
            const bool bare = f1 == 0 && b1 == 0 && !digit;
            sameBg[digit] = bare ? 1 : 1 + numberLength(f1, digit);
            otherBg[digit] = bare ? 1
                             : b1 == 0 && f1 != 0
                                 ? 2 + numberLength(f1, digit)
                                 : 2 + numberLength(f1, false) + numberLength(b1, digit);
        }
    }
};

// The cost of node `from`'s cheapest edge to state `to` without 0F, the same as edgeTo's.
inline Cost costInto(const Node& from, State to, const CodesInto& codes, bool turned,
                     const CellNeeds& c) {
    const auto flips = static_cast<std::uint8_t>(from.state.toggles() ^ to.toggles());
    const bool digit = kFlipCount[flips] == 0 && c.follow == Follow::Digit;
    const int colours = from.state.colours() == to.colours() ? 0
                        : from.state.bg() == to.bg()         ? codes.sameBg[digit]
                                                             : codes.otherBg[digit];
    return from.cost + (Cost(colours + kFlipCount[flips]) << kByteShift) + Cost(turned);
}

// The step into such a cell: each way's state gets the first of its cheapest edges, and the
// first state reaches them in the ways' order, which is the layer's order.
void stepFixed(const std::vector<Node>& arena, std::size_t begin, std::size_t end, std::size_t best,
               const CellNeeds& c, Layer& next) {
    Node nodes[2];
    for (int w = 0; w < c.wayCount; ++w) {
        const Way& way = c.ways[w];
        const State to(way.fg, way.bg,
                       static_cast<std::uint8_t>(c.toggles | (way.reverse ? Reverse : 0)));
        const bool turned = way.reverse != c.reverse;
        const bool numbered = !isRgb(way.fg) && !isRgb(way.bg);
        const CodesInto codes(to);
        std::size_t first = begin;
        Cost least = kNoCost;
        for (std::size_t i = begin; i < end; ++i) {
            const Cost cost = i == best || !numbered
                                  ? edgeTo(arena[i], int(i), to, turned, c, i == best).cost
                                  : costInto(arena[i], to, codes, turned, c);
            if (cost < least)
                least = cost, first = i;
        }
        nodes[w] = edgeTo(arena[first], int(first), to, turned, c, first == best);
    }
    for (int w = 0; w < c.wayCount; ++w) {
        std::size_t slot = 0;
        if (next.find(nodes[w].state, slot) < 0)
            next.add(slot, nodes[w]);
    }
}

} // namespace

std::size_t cheapest(const std::vector<Node>& arena, std::size_t begin, std::size_t end) {
    std::size_t best = begin;
    for (std::size_t i = begin + 1; i < end; ++i) {
        if (arena[i].cost < arena[best].cost)
            best = i;
    }
    return best;
}

void stepCell(std::vector<Node>& arena, std::size_t begin, std::size_t end, const CellNeeds& c,
              const std::vector<Key>* all, bool fixed, Layer& next, SharedEdges& shared) {
    const std::size_t best = cheapest(arena, begin, end);
    if (!all && fixed) {
        stepFixed(arena, begin, end, best, c, next);
        return;
    }
    shared.restart();
    CellStep step{arena,      c,        all,
                  next,       best,     cheapestVaries(arena, begin, end, best, c, all != nullptr),
                  shared,     {-1, -1}, {},
                  arena[best]};
    for (int w = 0; w < c.wayCount && c.follow != Follow::Comma; ++w)
        step.topMatch[w] = matchOf(c.ways[w], arena[best].state);
    for (std::size_t i = begin; i < end; ++i)
        step.fromState(i);
}

} // namespace vextil::irc::writing
