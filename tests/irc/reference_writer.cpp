// A frozen copy of the shortest writer as it was before it was made faster: the writer must
// keep writing the same bytes for every row, which the differential test checks against this.
#include "reference_writer.h"

#include "irc/line_end.h"
#include "irc/same_look.h"
#include "text/cp1252.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace vextil::testing::reference {

using namespace vextil::irc;

namespace {

// A colour as one number: 0 the default, 1 + n for colour n, kRgbFlag | RRGGBB for a hex one.
using Key = std::uint32_t;
inline constexpr Key kRgbFlag = 0x1000000u;
Key keyOf(const Colour& c);

// How the first byte of a cell's character affects a colour code in front of it.
enum class Follow : std::uint8_t { Other, Digit, Comma };

enum Toggle : std::uint8_t { Bold = 1, Italics = 2, Underline = 4, Strike = 8, Reverse = 16 };

// One way to draw a cell: with reverse off, or on with the colours exchanged.
struct Way {
    Key fg = 0;
    Key bg = 0;
    bool fgFree = false;
    bool bgFree = false;
    bool reverse = false;
};

// A few colours, in the order they were added.
struct Keys {
    static constexpr int kMax = 4;
    Key values[kMax] = {};
    int count = 0;
    void add(Key k) {
        for (int i = 0; i < count; ++i) {
            if (values[i] == k)
                return;
        }
        if (count < kMax)
            values[count++] = k;
    }
};

// What writing needs to know of one cell.
struct CellNeeds {
    char bytes[4] = {}; // the character as the target writes it
    int byteCount = 0;
    Follow follow = Follow::Other;
    bool nextDigit = false; // the next cell's character starts with a digit
    bool nextHex = false;   // ... with a hex digit
    Way ways[2];
    int wayCount = 0;
    std::uint8_t toggles = 0;  // the toggles that show (reverse excluded: it is in the way)
    std::uint8_t freeBits = 0; // bold and italics of a plain space
    bool reverse = false;      // the cell's own reverse: kept where that costs no byte
    // Values worth giving a free colour or toggle: what the next cells that show it need.
    Keys nextFg;
    Keys nextBg;
    std::uint8_t nextToggles = 0;
};

namespace {

// A colour needed in one place of the shown cell; a default colour says which default it is.
struct Shown {
    Key key;
    bool defaultBackground;
};

// The character's bytes straight into the cell's four, as this runs for every cell of a line.
int utf8Of(char32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | cp >> 6);
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | cp >> 12);
        out[1] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | cp >> 18);
    out[1] = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

int bytesOf(char32_t ch, Target target, char* out) {
    if (target == Target::Utf8)
        return utf8Of(ch, out);
    if (ch < 0x80) {
        out[0] = static_cast<char>(ch);
        return 1;
    }
    const auto b =
        ch <= 0xFFFF ? text::cp1252::fromUnicode(static_cast<char16_t>(ch)) : std::nullopt;
    out[0] = static_cast<char>(b.value_or('?'));
    return 1;
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The shown colour in the foreground place (reverse off) or the background place (reverse on)
// of the written state; a default can only stand in the place whose default it is.
bool place(const Shown& s, bool asBackground, Key& out) {
    if (s.key == 0 && s.defaultBackground != asBackground)
        return false;
    out = s.key;
    return true;
}

void addWays(CellNeeds& n, const Cell& c, bool fgShows) {
    const Shown fg = c.reverse ? Shown{keyOf(c.bg), true} : Shown{keyOf(c.fg), false};
    const Shown bg = c.reverse ? Shown{keyOf(c.fg), false} : Shown{keyOf(c.bg), true};
    for (const bool reverse : {false, true}) {
        Way w;
        w.reverse = reverse;
        // Reverse off: foreground place shows fg; reverse on: the background place does.
        bool ok = reverse ? place(bg, false, w.fg) : place(bg, true, w.bg);
        if (fgShows)
            ok = ok && (reverse ? place(fg, true, w.bg) : place(fg, false, w.fg));
        else
            (reverse ? w.bgFree : w.fgFree) = true;
        if (ok)
            n.ways[n.wayCount++] = w;
    }
}

// From the last cell back: what the following cells need of a free colour or toggle.
void fillLookahead(std::vector<CellNeeds>& needs) {
    Keys fg, bg;
    std::uint8_t toggles = 0;
    for (std::size_t i = needs.size(); i-- > 0;) {
        CellNeeds& n = needs[i];
        n.nextFg = fg;
        n.nextBg = bg;
        n.nextToggles = toggles;
        Keys f, b;
        bool fgOpen = false, bgOpen = false;
        for (int w = 0; w < n.wayCount; ++w) {
            const Way& way = n.ways[w];
            way.fgFree ? void(fgOpen = true) : f.add(way.fg);
            way.bgFree ? void(bgOpen = true) : b.add(way.bg);
        }
        for (int k = 0; fgOpen && k < fg.count; ++k)
            f.add(fg.values[k]);
        for (int k = 0; bgOpen && k < bg.count; ++k)
            b.add(bg.values[k]);
        fg = f;
        bg = b;
        toggles = static_cast<std::uint8_t>((toggles & n.freeBits) | (n.toggles & ~n.freeBits));
    }
}

} // namespace

Key keyOf(const Colour& c) {
    switch (c.kind) {
    case Colour::Kind::Index:
        return c.value < 99 ? 1 + c.value : 0;
    case Colour::Kind::Rgb:
        return kRgbFlag | (c.value & 0xFFFFFF);
    default:
        return 0;
    }
}

std::vector<CellNeeds> needsOf(const Row& row, Target target) {
    std::vector<CellNeeds> needs(row.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
        const Cell& c = row[i];
        CellNeeds& n = needs[i];
        n.byteCount = bytesOf(c.ch, target, n.bytes);
        const char first = n.bytes[0];
        n.follow = first >= '0' && first <= '9' ? Follow::Digit
                   : first == ','               ? Follow::Comma
                                                : Follow::Other;
        if (i > 0) {
            needs[i - 1].nextDigit = n.follow == Follow::Digit;
            needs[i - 1].nextHex = isHex(first);
        }
        const bool space = c.ch == U' ';
        n.toggles = static_cast<std::uint8_t>((c.bold ? Bold : 0) | (c.italics ? Italics : 0) |
                                              (c.underline ? Underline : 0) |
                                              (c.strikethrough ? Strike : 0));
        n.freeBits = space ? (Bold | Italics) : 0;
        n.reverse = c.reverse;
        n.toggles &= static_cast<std::uint8_t>(~n.freeBits);
        addWays(n, c, !space || c.underline || c.strikethrough);
    }
    fillLookahead(needs);
    return needs;
}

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

// Small, as every step copies many: 32 bytes.
struct Node {
    Cost cost = 0;
    State state;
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

// The states reached after one cell, found again by a small hash table. All cells' states
// live in one arena, each cell's after the previous cell's.
class Layer {
public:
    explicit Layer(std::vector<Node>& arena)
        : arena_(arena)
        , slots_(kSlots, -1)
        , begin_(arena.size()) {}
    void offer(const Node& n) {
        std::size_t h = hash(n.state);
        for (;; h = (h + 1) & (kSlots - 1)) {
            const int at = slots_[h];
            if (at < 0)
                break;
            Node& m = arena_[static_cast<std::size_t>(at)];
            if (m.state == n.state) {
                if (n.cost < m.cost)
                    m = n;
                return;
            }
        }
        // Far more states than a line reaches; one left out can make the writing longer, never
        // wrong.
        if ((arena_.size() - begin_) * 2 >= kSlots)
            return;
        slots_[h] = static_cast<int>(arena_.size());
        arena_.push_back(n);
    }
    // The cost of state s in the layer so far, or the highest cost if it has not been reached.
    Cost costOf(const State& s) const {
        for (std::size_t h = hash(s);; h = (h + 1) & (kSlots - 1)) {
            const int at = slots_[h];
            if (at < 0)
                return std::numeric_limits<Cost>::max();
            const Node& m = arena_[static_cast<std::size_t>(at)];
            if (m.state == s)
                return m.cost;
        }
    }
    // Ends the cell's layer; open() starts the next one where the arena ends.
    void close() {
        for (std::size_t i = begin_; i < arena_.size(); ++i) {
            std::size_t h = hash(arena_[i].state);
            while (slots_[h] >= 0) {
                slots_[h] = -1;
                h = (h + 1) & (kSlots - 1);
            }
        }
    }
    void open() { begin_ = arena_.size(); }

private:
    static constexpr std::size_t kSlots = 1024;
    static std::size_t hash(const State& s) {
        std::size_t h = s.fg * 0x9E3779B1u ^ s.bg * 0x85EBCA77u ^ s.toggles * 0xC2B2AE3Du;
        h ^= s.mustBreak ? 0x27D4EB2Fu : 0;
        return (h ^ h >> 15) & (kSlots - 1);
    }
    std::vector<Node>& arena_;
    std::vector<int> slots_;
    std::size_t begin_;
};

// Toggle codes between two sets of toggles (five bits): a table, as std::popcount is a library
// call on the base x86-64 target.
constexpr std::uint8_t kFlipCount[32] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,
                                         1, 2, 2, 3, 2, 3, 3, 4, 2, 3, 3, 4, 3, 4, 4, 5};

int flipCount(std::uint8_t a, std::uint8_t b) {
    return kFlipCount[(a ^ b) & 31];
}

// Every edge from node `from` (index fromIndex) to the state `to` in front of cell `c`. The
// edges that start with 0F cost the same from every state, so only the cheapest state tries them.
// The edges reach two states, the break after the code pending or not: each gets the cheapest
// of its edges (on a tie the first), offered in the order first reached, which leaves the layer
// as offering every edge would.
void relax(const Node& from, int fromIndex, const State& to, const CellNeeds& c, bool tryReset,
           Layer& next) {
    const bool turned = ((to.toggles & Reverse) != 0) != c.reverse;
    // No edge can beat the state already reached for less than the fewest bytes any edge costs
    // (the toggles, and a colour byte where the colours change); the state reached with a break
    // pending would lose to it as well.
    if (!tryReset) {
        const int least = flipCount(from.state.toggles, to.toggles) +
                          int(from.state.fg != to.fg || from.state.bg != to.bg);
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
        const auto flips = static_cast<std::uint8_t>(base.toggles ^ to.toggles);
        const int flipCost = flipCount(base.toggles, to.toggles);
        const Follow follow = flipCost > 0 ? Follow::Other : c.follow;
        colourWays(base.fg, base.bg, to.fg, to.bg, follow, [&](int cost, Kind kind, Open open) {
            int total = int(reset) + cost + flipCost;
            const bool separator = total == 0 && from.state.mustBreak;
            if (separator)
                total = 2;
            const int k = follow == Follow::Comma &&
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
        Node n;
        n.cost = from.cost + (Cost(bestBytes[k]) << kByteShift) + Cost(turned);
        n.state = to;
        n.state.mustBreak = k == 1;
        n.prev = fromIndex;
        n.step = bestStep[k];
        next.offer(n);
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

// The values worth trying for a colour of a cell: the one it must have, or, where it does not
// show, the one it has, the ones the next cells need, the default, and, where a code is
// written anyway for the other colour, the cheapest to write (or every colour of the row, for
// the tests).
Choices colourChoices(bool free, Key fixed, Key current, const Keys& next, bool otherChanges,
                      const std::vector<Key>* all) {
    Choices c;
    if (!free) {
        c.add(fixed);
        return c;
    }
    c.add(current);
    for (int i = 0; i < next.count; ++i)
        c.add(next.values[i]);
    c.add(0); // 0F or a bare 03 may set it anyway
    if (otherChanges || all)
        c.add(kCheap);
    if (all) {
        for (Key k : *all)
            c.add(k);
    }
    return c;
}

std::size_t cheapest(const std::vector<Node>& arena, std::size_t begin, std::size_t end) {
    std::size_t best = begin;
    for (std::size_t i = begin + 1; i < end; ++i) {
        if (arena[i].cost < arena[best].cost)
            best = i;
    }
    return best;
}

// The states after the cell from those after the one before: arena[begin, end).
void stepCell(std::vector<Node>& arena, std::size_t begin, std::size_t end, const CellNeeds& c,
              const std::vector<Key>* all, Layer& next) {
    const std::size_t best = cheapest(arena, begin, end);
    for (std::size_t i = begin; i < end; ++i) {
        const Node n = arena[i]; // a copy: the arena grows meanwhile
        const std::uint8_t keep = n.state.toggles & c.freeBits;
        const auto base = static_cast<std::uint8_t>(c.toggles & ~c.freeBits);
        for (int w = 0; w < c.wayCount; ++w) {
            const Way& way = c.ways[w];
            const auto rev = static_cast<std::uint8_t>(way.reverse ? Reverse : 0);
            const bool bgChanges = way.bgFree || way.bg != n.state.bg;
            const bool fgChanges = way.fgFree || way.fg != n.state.fg;
            const Choices fgs =
                colourChoices(way.fgFree, way.fg, n.state.fg, c.nextFg, bgChanges, all);
            const Choices bgs =
                colourChoices(way.bgFree, way.bg, n.state.bg, c.nextBg, fgChanges, all);
            // Each free toggle stays as it is or takes the value the next cells need; from the
            // state that tries 0F, which turns them off, every value is tried.
            const std::uint8_t ahead = c.nextToggles & c.freeBits;
            const auto vary = static_cast<std::uint8_t>(i == best ? c.freeBits : (keep ^ ahead));
            for (unsigned m = vary;; m = (m - 1) & vary) {
                const auto free =
                    static_cast<std::uint8_t>(i == best ? m : ((keep & ~m) | (ahead & m)));
                for (int f = 0; f < fgs.count; ++f) {
                    for (int b = 0; b < bgs.count; ++b) {
                        const State to{fgs.values[f], bgs.values[b],
                                       static_cast<std::uint8_t>(base | rev | free), false};
                        relax(n, static_cast<int>(i), to, c, i == best, next);
                    }
                }
                if (m == 0)
                    break;
            }
        }
    }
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
    appendColours(out, s, n.state.fg, n.state.bg);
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

// The states of a layer with the same colours, found by a small hash table of chains.
struct SameColours {
    static constexpr std::size_t kBuckets = 256;
    std::vector<int> heads = std::vector<int>(kBuckets, -1);
    std::vector<int> next;
    std::vector<std::uint64_t> keys;
    std::vector<char> drop;
    static std::size_t bucket(std::uint64_t key) {
        return (key * 0x9E3779B97F4A7C15u) >> 56; // the top 8 bits
    }
};

// A state that costs at least as much as one with the same colours plus the toggle codes that
// turn that one into it can never do better: the other can write those codes first. The last
// layer, arena[begin, end), loses such states. Only states of the same colours are compared.
void dropDominated(std::vector<Node>& arena, std::size_t begin, SameColours& same) {
    const std::size_t count = arena.size() - begin;
    const auto beats = [](const Node& a, const Node& b) {
        return a.state.toggles != b.state.toggles &&
               a.cost + (Cost(flipCount(a.state.toggles, b.state.toggles)) << kByteShift) <= b.cost;
    };
    same.keys.resize(count);
    same.next.resize(count);
    same.drop.assign(count, 0);
    bool any = false;
    for (std::size_t y = 0; y < count; ++y) {
        const Node& b = arena[begin + y];
        const std::uint64_t key = std::uint64_t(b.state.fg) << 32 | b.state.bg;
        same.keys[y] = key;
        int& head = same.heads[SameColours::bucket(key)];
        for (int x = head; x >= 0; x = same.next[std::size_t(x)]) {
            const auto ux = static_cast<std::size_t>(x);
            if (same.keys[ux] != key)
                continue;
            const Node& a = arena[begin + ux];
            if (beats(a, b))
                same.drop[y] = 1, any = true;
            if (beats(b, a))
                same.drop[ux] = 1, any = true;
        }
        same.next[y] = head;
        head = static_cast<int>(y);
    }
    for (std::size_t y = 0; y < count; ++y)
        same.heads[SameColours::bucket(same.keys[y])] = -1;
    if (!any)
        return;
    std::size_t kept = begin;
    for (std::size_t y = begin; y < arena.size(); ++y) {
        if (!same.drop[y - begin])
            arena[kept++] = arena[y];
    }
    arena.resize(kept);
}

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
// as the same bytes), so each state simply goes on. False if some state must be
// followed by a code.
bool goOn(std::vector<Node>& arena, std::size_t begin, std::size_t end, const CellNeeds& c) {
    for (std::size_t i = begin; i < end; ++i) {
        if (arena[i].state.mustBreak)
            return false;
    }
    for (std::size_t i = begin; i < end; ++i) {
        Node n = arena[i];
        const bool turned = ((n.state.toggles & Reverse) != 0) != c.reverse;
        n.cost += Cost(turned);
        n.prev = static_cast<int>(i);
        n.step = Step{};
        arena.push_back(n);
    }
    return true;
}

std::string writeLineWith(const Row& row, Target target, bool allCandidates) {
    const std::vector<CellNeeds> needs = needsOf(row, target);
    const std::vector<Key> colours = allCandidates ? rowColours(needs) : std::vector<Key>{};
    const std::vector<Key>* all = allCandidates ? &colours : nullptr;
    std::vector<Node> arena(1); // the state before the first cell
    arena.reserve(needs.size() * 8 + 1);
    std::vector<std::size_t> begins{0, 1};
    Layer next(arena);
    SameColours same;
    for (std::size_t i = 0; i < needs.size(); ++i) {
        const bool repeated = !all && i > 0 && repeats(needs[i - 1], needs[i]) &&
                              goOn(arena, begins[i], begins[i + 1], needs[i]);
        if (!repeated)
            stepCell(arena, begins[i], begins[i + 1], needs[i], all, next);
        next.close();
        if (!repeated && !all)
            dropDominated(arena, begins[i + 1], same);
        next.open();
        begins.push_back(arena.size());
    }
    std::size_t at = cheapest(arena, begins[needs.size()], begins[needs.size() + 1]);
    std::vector<const Node*> path(needs.size());
    for (std::size_t i = needs.size(); i-- > 0;) {
        path[i] = &arena[at];
        at = static_cast<std::size_t>(path[i]->prev);
    }
    std::string out;
    for (std::size_t i = 0; i < needs.size(); ++i) {
        appendStep(out, *path[i]);
        out.append(needs[i].bytes, static_cast<std::size_t>(needs[i].byteCount));
    }
    if (endsInShownSpaces(row, out))
        out += kEndCode;
    return out;
}

} // namespace

std::string writeLine(const irc::Row& row, irc::Target target) {
    return writeLineWith(row, target, false);
}

} // namespace vextil::testing::reference
