#include "irc/write_line.h"

#include "irc/line_end.h"
#include "irc/same_look.h"
#include "irc/write_plan.h"
#include "irc/write_states.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <utility>

// The shortest writing is a shortest path: after each cell, the state of the reader (colours
// and toggles) is a node; the codes in front of a cell are an edge from the state after the
// previous cell to one that shows this cell right. A cell may be shown by several states (a
// free foreground, reverse with the colours exchanged), so each step keeps every state
// reached with its cheapest cost, less those another state surely beats.
namespace vextil::irc::writing {

namespace {

// What a colour code ending in front of the character could still take in: a comma and digits
// after a foreground-only 03 code read as a background, and after a foreground-only 04 a comma
// and hex digits do.
enum class Open : std::uint8_t { No, Dec, Hex };

bool isRgb(Key k) {
    return (k & kRgbFlag) != 0;
}

int numberLength(Key k, bool digitNext) {
    return k != 0 && k <= 10 && !digitNext ? 1 : 2;
}

int fgCodeLength(Key f, Follow follow) {
    return isRgb(f) ? 7 : 1 + numberLength(f, follow == Follow::Digit);
}

Open openOf(Key f) {
    return isRgb(f) ? Open::Hex : Open::Dec;
}

int pairLength(Key f1, Key b1, bool digit) {
    return isRgb(f1) ? 14 : 2 + numberLength(f1, false) + numberLength(b1, digit);
}

int setFgLength(Key f1, Key b1, Follow follow) {
    const int setter = isRgb(b1) ? 14 : 3 + numberLength(b1, false);
    return setter + fgCodeLength(f1, follow);
}

// Every way to go from colours (f0, b0) to (f1, b1) with the code's next byte of kind follow.
template <typename Visit>
void colourWays(Key f0, Key b0, Key f1, Key b1, Follow follow, Visit&& visit) {
    const bool digit = follow == Follow::Digit;
    if (f0 == f1 && b0 == b1) {
        visit(0, Kind::None, Open::No);
        return;
    }
    if (b0 == b1)
        visit(fgCodeLength(f1, follow), Kind::Fg, openOf(f1));
    if (f1 == 0 && b1 == 0 && !digit)
        visit(1, Kind::Bare, Open::Dec);
    if (isRgb(f1) == isRgb(b1))
        visit(pairLength(f1, b1, digit), Kind::Pair, Open::No);
    if (b1 == 0 && f1 != 0)
        visit(1 + fgCodeLength(f1, follow), Kind::BareFg, openOf(f1));
    if (b1 != 0 && isRgb(f1) != isRgb(b1))
        visit(setFgLength(f1, b1, follow), Kind::SetFg, openOf(f1));
}

struct Code {
    int bytes = 0;
    Kind kind = Kind::None;
};

// The shortest of colourWays (the first of equal length) where nothing can run into the code.
Code anyShortestColours(Key b0, Key f1, Key b1, Follow follow) {
    const bool digit = follow == Follow::Digit;
    Code best{std::numeric_limits<int>::max(), Kind::None};
    const auto consider = [&best](int bytes, Kind kind) {
        if (bytes < best.bytes)
            best = {bytes, kind};
    };
    if (b0 == b1)
        consider(fgCodeLength(f1, follow), Kind::Fg);
    if (f1 == 0 && b1 == 0 && !digit)
        consider(1, Kind::Bare);
    if (isRgb(f1) == isRgb(b1))
        consider(pairLength(f1, b1, digit), Kind::Pair);
    if (b1 == 0 && f1 != 0)
        consider(1 + fgCodeLength(f1, follow), Kind::BareFg);
    if (b1 != 0 && isRgb(f1) != isRgb(b1))
        consider(setFgLength(f1, b1, follow), Kind::SetFg);
    return best;
}

// The same, worked out for numbered colours, as nearly every edge has them: a bare 03 for the
// defaults; else with the background kept, the foreground code; else with a default
// background, 03 and the foreground code; else the pair.
inline Code shortestColours(Key f0, Key b0, Key f1, Key b1, Follow follow) {
    if (f0 == f1 && b0 == b1)
        return {};
    if (isRgb(f1) || isRgb(b1))
        return anyShortestColours(b0, f1, b1, follow);
    const bool digit = follow == Follow::Digit;
    if (f1 == 0 && b1 == 0 && !digit)
        return {1, Kind::Bare};
    if (b0 == b1)
        return {1 + numberLength(f1, digit), Kind::Fg};
    if (b1 == 0 && f1 != 0)
        return {2 + numberLength(f1, digit), Kind::BareFg};
    return {2 + numberLength(f1, false) + numberLength(b1, digit), Kind::Pair};
}

bool turnedAt(State to, const CellNeeds& c) {
    return ((to.toggles() & Reverse) != 0) != c.reverse;
}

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

// The same where neither is: every edge reaches `to` itself, so only the cheapest is offered,
// and it is known before the layer is looked at. `turned`: whether `to` changes the cell's
// reverse.
[[gnu::always_inline]] inline void relax(const Node& from, int fromIndex, State to, bool turned,
                                         const CellNeeds& c, bool tryReset, Layer& next) {
    if (c.follow == Follow::Comma || from.state.mustBreak()) {
        relaxBreaking(from, fromIndex, to, c, tryReset, next);
        return;
    }
    const std::uint8_t toggles = to.toggles();
    const auto flips = static_cast<std::uint8_t>(from.state.toggles() ^ toggles);
    const Follow follow = kFlipCount[flips] > 0 ? Follow::Other : c.follow;
    const Code code = shortestColours(from.state.fg(), from.state.bg(), to.fg(), to.bg(), follow);
    int bytes = code.bytes + kFlipCount[flips];
    Code resetCode;
    Follow resetFollow = Follow::Other;
    bool reset = false;
    if (tryReset) {
        resetFollow = kFlipCount[toggles] > 0 ? Follow::Other : c.follow;
        resetCode = shortestColours(0, 0, to.fg(), to.bg(), resetFollow);
        const int resetBytes = 1 + resetCode.bytes + kFlipCount[toggles];
        if (resetBytes < bytes)
            bytes = resetBytes, reset = true;
    }
    const Cost cost = from.cost + (Cost(bytes) << kByteShift) + Cost(turned);
    std::size_t slot = 0;
    const int at = next.find(to, slot);
    if (at >= 0 && next.costAt(at) <= cost)
        return;
    const Node n{cost, to, fromIndex,
                 reset ? Step{true, false, resetCode.kind, resetFollow, toggles}
                       : Step{false, false, code.kind, follow, flips}};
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

std::size_t cheapest(const std::vector<Node>& arena, std::size_t begin, std::size_t end) {
    std::size_t best = begin;
    for (std::size_t i = begin + 1; i < end; ++i) {
        if (arena[i].cost < arena[best].cost)
            best = i;
    }
    return best;
}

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
    const Node& top = arena[best];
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

// The states after the cell from those after the one before: arena[begin, end).
void stepCell(std::vector<Node>& arena, std::size_t begin, std::size_t end, const CellNeeds& c,
              const std::vector<Key>* all, Layer& next, SharedEdges& shared) {
    const std::size_t best = cheapest(arena, begin, end);
    shared.restart();
    CellStep step{arena,  c,        all,
                  next,   best,     cheapestVaries(arena, begin, end, best, c, all != nullptr),
                  shared, {-1, -1}, {}};
    for (int w = 0; w < c.wayCount && c.follow != Follow::Comma; ++w)
        step.topMatch[w] = matchOf(c.ways[w], arena[best].state);
    for (std::size_t i = begin; i < end; ++i)
        step.fromState(i);
}

void appendNumber(std::string& out, Key k, bool digitNext) {
    const int n = k == 0 ? 99 : static_cast<int>(k - 1);
    if (n >= 10 || digitNext)
        out += static_cast<char>('0' + n / 10);
    out += static_cast<char>('0' + n % 10);
}

void appendHex(std::string& out, Key k) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = 20; shift >= 0; shift -= 4)
        out += kDigits[(k >> shift) & 0xF];
}

void appendFgCode(std::string& out, Key f, Follow follow) {
    if (isRgb(f)) {
        out += '\x04';
        appendHex(out, f);
    } else {
        out += '\x03';
        appendNumber(out, f, follow == Follow::Digit);
    }
}

void appendColours(std::string& out, const Step& s, Key fg, Key bg) {
    const bool digit = s.follow == Follow::Digit;
    switch (s.kind) {
    case Kind::None:
        break;
    case Kind::Fg:
        appendFgCode(out, fg, s.follow);
        break;
    case Kind::Bare:
        out += '\x03';
        break;
    case Kind::Pair:
        if (isRgb(fg)) {
            out += '\x04', appendHex(out, fg), out += ',', appendHex(out, bg);
        } else {
            out += '\x03', appendNumber(out, fg, false), out += ',';
            appendNumber(out, bg, digit);
        }
        break;
    case Kind::BareFg:
        out += '\x03', appendFgCode(out, fg, s.follow);
        break;
    case Kind::SetFg:
        if (isRgb(bg))
            out += "\x04"
                   "000000,",
                appendHex(out, bg);
        else
            out += "\x03"
                   "1,",
                appendNumber(out, bg, false);
        appendFgCode(out, fg, s.follow);
        break;
    }
}

void appendStep(std::string& out, const Node& n) {
    const Step& s = n.step;
    if (s.reset)
        out += '\x0F';
    appendColours(out, s, n.state.fg(), n.state.bg());
    static constexpr std::pair<std::uint8_t, char> kCodes[] = {{Bold, '\x02'},
                                                               {Italics, '\x1D'},
                                                               {Underline, '\x1F'},
                                                               {Strike, '\x1E'},
                                                               {Reverse, '\x16'}};
    for (const auto& [bit, code] : kCodes) {
        if (s.toggles & bit)
            out += code;
    }
    if (s.separator)
        out += "\x02\x02";
}

std::vector<Key> rowColours(const std::vector<CellNeeds>& needs) {
    std::vector<Key> all;
    for (const CellNeeds& c : needs) {
        for (int w = 0; w < c.wayCount; ++w) {
            for (Key k : {c.ways[w].fg, c.ways[w].bg}) {
                if (std::find(all.begin(), all.end(), k) == all.end())
                    all.push_back(k);
            }
        }
    }
    return all;
}

} // namespace

// The spaces that end the bytes are the row's last cells (a code never ends in a space, nor
// does another character): whether one of them shows, so that a server trimming them would cut
// the line (see line_end.h).
bool endsInShownSpaces(const Row& row, const std::string& out) {
    const Cell blank;
    auto cell = row.rbegin();
    for (auto b = out.rbegin(); b != out.rend() && *b == ' ' && cell != row.rend(); ++b, ++cell) {
        if (!sameLook(*cell, blank))
            return true;
    }
    return false;
}

bool sameWay(const Way& a, const Way& b) {
    return a.fg == b.fg && a.bg == b.bg && a.fgFree == b.fgFree && a.bgFree == b.bgFree &&
           a.reverse == b.reverse;
}

// Whether cell b is drawn in the same format as cell a before it, with nothing a code could run
// into: its character may differ, as codes in front of either are the same bytes.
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

// A cell that repeats the one before it: every state that showed that cell shows this one, and
// changing state here is never cheaper than at the cell before (the codes could stand there,
// as the same bytes), so each state simply goes on, in place: the cell writes no codes. Not
// where some state must be followed by a code.
bool canGoOn(const std::vector<Node>& arena, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
        if (arena[i].state.mustBreak())
            return false;
    }
    return true;
}

// The reverse changed by each state over `cells` cells that went on, all like c.
void goOn(std::vector<Node>& arena, std::size_t begin, std::size_t end, const CellNeeds& c,
          std::size_t cells) {
    for (std::size_t i = begin; i < end; ++i)
        arena[i].cost += Cost(turnedAt(arena[i].state, c)) * Cost(cells);
}

namespace {

// What writing a line needs besides its result, kept from line to line so that a line costs
// no allocation once lines of its length were written.
struct Search {
    std::vector<CellNeeds> needs;
    std::vector<Node> arena;
    std::vector<std::pair<std::size_t, std::size_t>> layers; // the states after each cell
    std::vector<const Node*> path;                           // null where a cell goes on
    Layer layer{arena};
    SharedEdges shared;

    void run(const std::vector<Key>* all);
    std::string write(const Row& row);
};

void Search::run(const std::vector<Key>* all) {
    arena.assign(1, Node{}); // the state before the first cell
    layers.assign(1, {0, 1});
    layer.restart();
    std::size_t wentOn = 0; // cells since the last step, as the layer is the same for all
    for (std::size_t i = 0; i < needs.size(); ++i) {
        const auto [begin, end] = layers[i];
        if (!all && i > 0 && repeats(needs[i - 1], needs[i]) &&
            (wentOn > 0 || canGoOn(arena, begin, end))) {
            ++wentOn;
            layers.emplace_back(begin, end);
            continue;
        }
        if (wentOn > 0)
            goOn(arena, begin, end, needs[i - 1], wentOn), wentOn = 0;
        stepCell(arena, begin, end, needs[i], all, layer, shared);
        layer.close(!all);
        layers.emplace_back(end, arena.size());
    }
    if (wentOn > 0)
        goOn(arena, layers.back().first, layers.back().second, needs.back(), wentOn);
}

std::string Search::write(const Row& row) {
    const auto [begin, end] = layers.back();
    std::size_t at = cheapest(arena, begin, end);
    path.assign(needs.size(), nullptr);
    for (std::size_t i = needs.size(); i-- > 0;) {
        if (layers[i + 1] == layers[i]) // the cell went on (a stepped cell's states are new)
            continue;
        path[i] = &arena[at];
        at = static_cast<std::size_t>(path[i]->prev);
    }
    std::string out;
    out.reserve(needs.size() * 2);
    for (std::size_t i = 0; i < needs.size(); ++i) {
        if (path[i])
            appendStep(out, *path[i]);
        out.append(needs[i].bytes, static_cast<std::size_t>(needs[i].byteCount));
    }
    if (endsInShownSpaces(row, out))
        out += kEndCode;
    return out;
}

} // namespace

std::string writeLineWith(const Row& row, Target target, bool allCandidates) {
    thread_local Search search;
    needsOf(row, target, search.needs);
    const std::vector<Key> colours = allCandidates ? rowColours(search.needs) : std::vector<Key>{};
    search.run(allCandidates ? &colours : nullptr);
    return search.write(row);
}

} // namespace vextil::irc::writing

namespace vextil::irc {

std::string writeLine(const Row& row, Target target) {
    return writing::writeLineWith(row, target, false);
}

} // namespace vextil::irc
