#include "irc/write_line.h"

#include "irc/write_plan.h"

#include <algorithm>
#include <bit>
#include <limits>

// The shortest writing is a shortest path: after each cell, the state of the reader (colours
// and toggles) is a node; the codes in front of a cell are an edge from the state after the
// previous cell to one that shows this cell right. A cell may be shown by several states (a
// free foreground, reverse with the colours exchanged), so each step keeps every state
// reached with its cheapest cost.
namespace vextil::irc::writing {

namespace {

enum class Kind : std::uint8_t { None, Fg, Bare, Pair, BareFg, SetFg };
// What a colour code ending in front of the character could still take in: a comma and digits
// after a foreground-only 03 code read as a background, and after a foreground-only 04 a comma
// and hex digits do.
enum class Open : std::uint8_t { No, Dec, Hex };

struct State {
    Key fg = 0;
    Key bg = 0;
    std::uint8_t toggles = 0;
    bool mustBreak = false; // the next cell needs a code in front of it (see Open)
    friend bool operator==(const State&, const State&) = default;
};

struct Step {
    bool reset = false;     // 0F first
    bool separator = false; // 02 02: nothing changes, but a code must stand here
    Kind kind = Kind::None;
    Follow follow = Follow::Other;
    std::uint8_t toggles = 0; // toggled after the colour codes
    Key fg = 0;
    Key bg = 0;
};

// Bytes first; among writings of as many bytes, the one that changes reverse on fewer cells,
// which reads more like what was drawn.
using Cost = std::int64_t;
constexpr int kByteShift = 24;

struct Node {
    State state;
    Cost cost = 0;
    int prev = -1;
    Step step;
};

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
    if (isRgb(f1) == isRgb(b1)) {
        const int pair = isRgb(f1) ? 14 : 2 + numberLength(f1, false) + numberLength(b1, digit);
        visit(pair, Kind::Pair, Open::No);
    }
    if (b1 == 0 && f1 != 0)
        visit(1 + fgCodeLength(f1, follow), Kind::BareFg, openOf(f1));
    if (b1 != 0 && isRgb(f1) != isRgb(b1)) {
        const int setter = isRgb(b1) ? 14 : 3 + numberLength(b1, false);
        visit(setter + fgCodeLength(f1, follow), Kind::SetFg, openOf(f1));
    }
}

class Layer {
public:
    void offer(const Node& n) {
        for (Node& m : nodes_) {
            if (m.state == n.state) {
                if (n.cost < m.cost)
                    m = n;
                return;
            }
        }
        nodes_.push_back(n);
    }
    std::vector<Node> nodes_;
};

// Every edge from node `from` (index fromIndex) to the state `to` in front of cell `c`.
void relax(const Node& from, int fromIndex, const State& to, const CellNeeds& c, Layer& next) {
    for (const bool reset : {false, true}) {
        const State base = reset ? State{} : from.state;
        const auto flips = static_cast<std::uint8_t>(base.toggles ^ to.toggles);
        const int flipCost = std::popcount(flips);
        const Follow follow = flipCost > 0 ? Follow::Other : c.follow;
        colourWays(base.fg, base.bg, to.fg, to.bg, follow, [&](int cost, Kind kind, Open open) {
            int total = int(reset) + cost + flipCost;
            const bool separator = total == 0 && from.state.mustBreak;
            if (separator)
                total = 2;
            Node n;
            n.state = to;
            n.state.mustBreak = follow == Follow::Comma && ((open == Open::Dec && c.nextDigit) ||
                                                            (open == Open::Hex && c.nextHex));
            const bool turned = ((to.toggles & Reverse) != 0) != c.reverse;
            n.cost = from.cost + (Cost(total) << kByteShift) + Cost(turned);
            n.prev = fromIndex;
            n.step = Step{reset, separator, kind, follow, flips, to.fg, to.bg};
            next.offer(n);
        });
    }
}

struct Choices {
    Key values[8];
    int count = 0;
    void add(Key k) {
        if (std::find(values, values + count, k) == values + count && count < 8)
            values[count++] = k;
    }
};

constexpr Key kCheap = 2; // colour 1: any one-digit number does for a colour that is not seen

Choices colourChoices(bool free, Key fixed, Key current, const std::vector<Key>& next,
                      const std::vector<Key>& all) {
    Choices c;
    if (!free) {
        c.add(fixed);
        return c;
    }
    c.add(current);
    for (Key k : next)
        c.add(k);
    c.add(0);
    c.add(kCheap);
    for (Key k : all)
        c.add(k);
    return c;
}

void stepCell(const std::vector<Node>& from, const CellNeeds& c, const std::vector<Key>& all,
              Layer& next) {
    for (int i = 0; i < static_cast<int>(from.size()); ++i) {
        const Node& n = from[static_cast<std::size_t>(i)];
        const std::uint8_t keep = n.state.toggles & c.freeBits;
        const std::uint8_t ahead = c.nextToggles & c.freeBits;
        const auto base = static_cast<std::uint8_t>(c.toggles & ~c.freeBits);
        for (int w = 0; w < c.wayCount; ++w) {
            const Way& way = c.ways[w];
            const auto rev = static_cast<std::uint8_t>(way.reverse ? Reverse : 0);
            const Choices fgs = colourChoices(way.fgFree, way.fg, n.state.fg, c.nextFg, all);
            const Choices bgs = colourChoices(way.bgFree, way.bg, n.state.bg, c.nextBg, all);
            // Each free toggle either stays as it is or takes the value the next cells need.
            const auto differ = static_cast<std::uint8_t>(keep ^ ahead);
            for (unsigned m = differ;; m = (m - 1) & differ) {
                const auto free = static_cast<std::uint8_t>((keep & ~m) | (ahead & m));
                for (int f = 0; f < fgs.count; ++f) {
                    for (int b = 0; b < bgs.count; ++b) {
                        const State to{fgs.values[f], bgs.values[b],
                                       static_cast<std::uint8_t>(base | rev | free), false};
                        relax(n, i, to, c, next);
                    }
                }
                if (m == 0)
                    break;
            }
        }
    }
}

// Bytes of codes that surely turn state a into state b whatever character follows them: the
// colour numbers in two digits, and 02 02 after a code a comma could still run into.
int moveCost(const State& a, const State& b) {
    int best = std::numeric_limits<int>::max();
    for (const bool reset : {false, true}) {
        const State base = reset ? State{} : a;
        const int flips = std::popcount(static_cast<unsigned>(base.toggles ^ b.toggles));
        colourWays(base.fg, base.bg, b.fg, b.bg, Follow::Digit, [&](int cost, Kind, Open open) {
            const int guard = open != Open::No && flips == 0 ? 2 : 0;
            best = std::min(best, int(reset) + cost + flips + guard);
        });
    }
    return best;
}

// A state that costs at least as much as another plus the codes that turn the other into it
// can never do better: whatever follows it, the other can do by writing those codes first.
std::vector<Node> prune(std::vector<Node> nodes) {
    if (nodes.size() < 3)
        return nodes;
    std::vector<int> order(nodes.size());
    for (int i = 0; i < static_cast<int>(order.size()); ++i)
        order[static_cast<std::size_t>(i)] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return nodes[static_cast<std::size_t>(a)].cost < nodes[static_cast<std::size_t>(b)].cost;
    });
    std::vector<Node> kept;
    for (int i : order) {
        const Node& x = nodes[static_cast<std::size_t>(i)];
        const bool dominated = std::any_of(kept.begin(), kept.end(), [&](const Node& m) {
            const int move = moveCost(m.state, x.state);
            return (move > 0 || !m.state.mustBreak) &&
                   m.cost + (Cost(move) << kByteShift) <= x.cost;
        });
        if (!dominated)
            kept.push_back(x);
    }
    return kept;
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

void appendColours(std::string& out, const Step& s) {
    const bool digit = s.follow == Follow::Digit;
    switch (s.kind) {
    case Kind::None:
        break;
    case Kind::Fg:
        appendFgCode(out, s.fg, s.follow);
        break;
    case Kind::Bare:
        out += '\x03';
        break;
    case Kind::Pair:
        if (isRgb(s.fg)) {
            out += '\x04', appendHex(out, s.fg), out += ',', appendHex(out, s.bg);
        } else {
            out += '\x03', appendNumber(out, s.fg, false), out += ',';
            appendNumber(out, s.bg, digit);
        }
        break;
    case Kind::BareFg:
        out += '\x03', appendFgCode(out, s.fg, s.follow);
        break;
    case Kind::SetFg:
        if (isRgb(s.bg))
            out += "\x04"
                   "000000,",
                appendHex(out, s.bg);
        else
            out += "\x03"
                   "1,",
                appendNumber(out, s.bg, false);
        appendFgCode(out, s.fg, s.follow);
        break;
    }
}

void appendStep(std::string& out, const Step& s) {
    if (s.reset)
        out += '\x0F';
    appendColours(out, s);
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

std::string writeLineWith(const Row& row, Target target, bool allCandidates) {
    const std::vector<CellNeeds> needs = needsOf(row, target);
    const std::vector<Key> all = allCandidates ? rowColours(needs) : std::vector<Key>{};
    std::vector<std::vector<Node>> layers(needs.size() + 1);
    layers[0].push_back(Node{});
    for (std::size_t i = 0; i < needs.size(); ++i) {
        Layer next;
        stepCell(layers[i], needs[i], all, next);
        layers[i + 1] = prune(std::move(next.nodes_));
    }
    const std::vector<Node>& last = layers.back();
    int best = 0;
    for (int i = 1; i < static_cast<int>(last.size()); ++i) {
        if (last[static_cast<std::size_t>(i)].cost < last[static_cast<std::size_t>(best)].cost)
            best = i;
    }
    std::vector<const Node*> path(needs.size());
    for (std::size_t i = needs.size(); i-- > 0;) {
        path[i] = &layers[i + 1][static_cast<std::size_t>(best)];
        best = path[i]->prev;
    }
    std::string out;
    for (std::size_t i = 0; i < needs.size(); ++i) {
        appendStep(out, path[i]->step);
        out += needs[i].bytes;
    }
    return out;
}

} // namespace vextil::irc::writing

namespace vextil::irc {

std::string writeLine(const Row& row, Target target) {
    return writing::writeLineWith(row, target, false);
}

} // namespace vextil::irc
