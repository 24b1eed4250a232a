#include "irc/write_line.h"

#include "irc/line_end.h"
#include "irc/same_look.h"
#include "irc/write_bridge.h"
#include "irc/write_codes.h"
#include "irc/write_memo.h"
#include "irc/write_plan.h"
#include "irc/write_states.h"
#include "irc/write_step.h"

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
    StepMemo memo; // kept from line to line, as lines of art repeat steps

    void run(const std::vector<Key>* all);
    std::string write(const Row& row);
};

void Search::run(const std::vector<Key>* all) {
    arena.assign(1, Node{}); // the state before the first cell
    layers.assign(1, {0, 1});
    layer.restart();
    std::size_t wentOn = 0; // cells since the last step, as the layer is the same for all
    std::size_t stepped = needs.size(); // the last cell stepped, none yet
    for (std::size_t i = 0; i < needs.size(); ++i) {
        const auto [begin, end] = layers[i];
        const bool again = needs[i].alikeBefore ? needs[i].follow == Follow::Other
                                                : i > 0 && repeats(needs[i - 1], needs[i]);
        if (!all && again && (wentOn > 0 || canGoOn(arena, begin, end))) {
            ++wentOn;
            layers.emplace_back(begin, end);
            continue;
        }
        if (wentOn > 0)
            goOn(arena, begin, end, needs[i - 1], wentOn), wentOn = 0;
        const std::size_t closing = all ? 0 : bridgeEnd(needs, stepped, i, arena, begin, end);
        if (closing > 0) {
            for (std::size_t k = i; k <= closing; ++k) {
                goOn(arena, begin, end, needs[k], 1);
                layers.emplace_back(begin, end);
            }
            i = closing;
            continue;
        }
        stepped = i;
        const bool fixed = fixesAll(arena, begin, end, needs[i]);
        const bool remembers = !all && !fixed && end - begin <= StepMemo::kMaxBefore;
        if (remembers && memo.replay(arena, begin, end, needs[i])) {
            layer.close(false);
            layers.emplace_back(end, arena.size());
            continue;
        }
        stepCell(arena, begin, end, needs[i], all, fixed, layer, shared);
        layer.close(!all);
        if (remembers)
            memo.remember(arena, begin, end);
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

Search& threadSearch() {
    thread_local Search search;
    return search;
}

} // namespace

void forgetSteps() {
    threadSearch().memo.forget();
}

std::string writeLineWith(const Row& row, Target target, bool allCandidates) {
    Search& search = threadSearch();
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
