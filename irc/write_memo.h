#pragma once

#include "irc/write_plan.h"
#include "irc/write_states.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Steps of the shortest-writing search (see write_line.cpp) remembered from earlier cells and
// lines. A step's layer depends only on the states before it, their costs, their order and the
// cell's needs; of a colour only on whether it is the default, colour 1 (the cheap choice for a
// colour not seen), another one-digit colour, a two-digit one or a hex one, and on which colours
// are equal. So the colours are renamed in the order first met, keeping those classes, and a step
// met again in those terms is replayed: its states, in the same order, with the same costs, ways
// in and codes. Art repeats such steps at its changes of colours.
namespace vextil::irc::writing {

class StepMemo {
public:
    static constexpr std::size_t kMaxBefore = 16; // states before a step that is remembered

    StepMemo();

    // The layer after cell c from arena[begin, end) appended to the arena, if such a step was
    // remembered; otherwise false, and remember() may keep the step computed next.
    bool replay(std::vector<Node>& arena, std::size_t begin, std::size_t end, const CellNeeds& c);
    // Keeps the layer arena[end, arena.size()) stepped from arena[begin, end), which the last
    // replay() did not find.
    void remember(const std::vector<Node>& arena, std::size_t begin, std::size_t end);
    // Drops every step remembered.
    void forget();

private:
    static constexpr std::size_t kEntries = 2048;
    static constexpr std::size_t kMaxAfter = 32; // states after a step that is remembered
    static constexpr std::size_t kMaxWords = 3 + kMaxBefore;
    // An entry: its key's length and its layer's, the key, the layer one word a state.
    static constexpr std::size_t kEntryWords = 1 + kMaxWords + kMaxAfter;
    static constexpr std::size_t kRgbNames = 8;
    static constexpr std::uint8_t kFirstRgb = 100; // names 100 on are hex colours

    // The name of colour k in this step's terms, naming it if it was not met yet.
    std::uint8_t rename(Key k) {
        if (k < names_.size()) {
            const std::uint32_t entry = names_[k];
            if (entry >> 8 == stamp_)
                return std::uint8_t(entry);
        }
        return nameNew(k);
    }
    std::uint8_t nameNew(Key k);
    Key back(Key name) const { return named_[name]; }
    bool makeKey(const std::vector<Node>& arena, std::size_t begin, std::size_t end,
                 const CellNeeds& c);
    bool addCosts(const std::vector<Node>& arena, std::size_t begin, std::size_t end);
    std::size_t entryOf() const { return (hash_ >> 32) & (kEntries - 1); }
    bool packed(const Node& n, const Node& from, std::size_t begin, std::uint64_t& word);
    Node unpacked(std::uint64_t word, const std::vector<Node>& arena, std::size_t begin) const;

    // Kept in two flat arrays, so that a step looked up touches few cache lines: the hashes
    // (0 where empty) and the entries.
    std::vector<std::uint64_t> hashes_;
    std::vector<std::uint64_t> entries_;
    std::array<std::uint64_t, kMaxWords> key_{};
    std::size_t words_ = 0;
    std::uint64_t hash_ = 0;
    bool keyed_ = false; // key_ is the last step's, not found
    // The renaming of the last step: stamp << 8 | name for colours 1 to 99, names back.
    std::uint32_t stamp_ = 0;
    std::array<std::uint32_t, 100> names_{};
    std::array<Key, kFirstRgb + kRgbNames> named_{}; // the default and colour 1 as themselves
    std::uint8_t next_[2] = {1, 11};
    std::size_t rgbCount_ = 0;
    bool full_ = false;
};

} // namespace vextil::irc::writing
