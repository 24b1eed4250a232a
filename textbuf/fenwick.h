#pragma once

#include <cstdint>
#include <vector>

namespace vextil::textbuf {

// Prefix sums over a sequence of counts, with point updates and a search for the first prefix
// that reaches a value, each in the logarithm of the sequence.
class Fenwick {
public:
    // Takes the counts and builds the tree in linear time.
    void assign(const std::vector<std::int64_t>& counts);
    void add(std::size_t index, std::int64_t delta);
    // The sum of the first `count` entries.
    std::int64_t prefix(std::size_t count) const;
    std::int64_t total() const { return prefix(size()); }
    // The number of leading entries whose sum stays below `value` (so entry [result] is the one
    // that makes the sum reach it). Counts must not be negative.
    std::size_t entriesBelow(std::int64_t value) const;
    std::size_t size() const { return tree_.empty() ? 0 : tree_.size() - 1; }

private:
    std::vector<std::int64_t> tree_; // 1-based; tree_[0] unused
};

} // namespace vextil::textbuf
