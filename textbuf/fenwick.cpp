/*
 * Keeps running totals in a tree where node i holds the sum of the i & -i entries ending at entry
 * i. Updates climb from a node to the wider ones covering it, while sums and searches hop over
 * whole blocks.
 */
#include "textbuf/fenwick.h"

namespace vextil::textbuf {

void Fenwick::assign(const std::vector<std::int64_t>& counts) {
    tree_.assign(counts.size() + 1, 0);
    for (std::size_t i = 1; i < tree_.size(); ++i) {
        tree_[i] += counts[i - 1];
        const std::size_t parent = i + (i & (~i + 1));
        if (parent < tree_.size())
            tree_[parent] += tree_[i];
    }
}

void Fenwick::add(std::size_t index, std::int64_t delta) {
    for (std::size_t i = index + 1; i < tree_.size(); i += i & (~i + 1))
        tree_[i] += delta;
}

std::int64_t Fenwick::prefix(std::size_t count) const {
    std::int64_t sum = 0;
    for (std::size_t i = count; i > 0; i -= i & (~i + 1))
        sum += tree_[i];
    return sum;
}

std::size_t Fenwick::entriesBelow(std::int64_t value) const {
    std::size_t pos = 0;
    std::size_t step = 1;
    while (step * 2 < tree_.size())
        step *= 2;
    for (; step > 0; step /= 2) {
        // For counts 3, 1, 4 and value 5, step 2 skips a block summing to 4 and leaves 1.
        if (pos + step < tree_.size() && tree_[pos + step] < value) {
            pos += step;
            value -= tree_[pos];
        }
    }
    return pos;
}

} // namespace vextil::textbuf
