/*
 * Builds one layer of search states at the end of a shared arena, thins it, then starts the next
 * behind it. Table entries carry a stamp in their upper 16 bits, so raising the stamp empties both
 * tables without touching them. Closing must come before anything refers to the layer's states by
 * index, because thinning moves them.
 */
#include "irc/write_states.h"

namespace vextil::irc::writing {

namespace {

constexpr std::uint16_t kNone = 0xFFFF;

std::size_t colourHash(std::uint64_t colours) {
    // Keeps the top 10 bits, 0 to 1023, used unmasked as the first index into groups_.
    return std::size_t((colours * 0xC2B2AE3D27D4EB4Fu) >> 54);
}

} // namespace

Layer::Layer(std::vector<Node>& arena)
    : arena_(arena)
    , begin_(arena.size()) {}

void Layer::add(std::size_t slot, const Node& n) {
    const std::size_t index = arena_.size() - begin_;
    if (index >= kMaxStates)
        return;
    slots_[slot] = stamp_ << 16 | std::uint32_t(index);
    const std::uint64_t colours = n.state.colours();
    std::uint16_t same = kNone;
    // Probes onward until an entry with an old stamp, which counts as empty. The newest state
    // becomes its group's head and links to the previous one, so chains run towards lower indices
    // and dropDominated() meets each pair once.
    for (std::size_t g = colourHash(colours);; g = (g + 1) & (kSlots - 1)) {
        const std::uint32_t entry = groups_[g];
        if (entry >> 16 != stamp_) {
            groups_[g] = stamp_ << 16 | std::uint32_t(index);
            break;
        }
        const std::uint16_t head = std::uint16_t(entry & 0xFFFF);
        if (arena_[begin_ + head].state.colours() == colours) {
            same = head;
            shared_ = true;
            groups_[g] = stamp_ << 16 | std::uint32_t(index);
            break;
        }
    }
    sameNext_[index] = same;
    arena_.push_back(n);
}

// A state that costs at least as much as one with the same colours plus the toggle codes that
// turn that one into it can never do better: the other can write those codes first. Only
// states of the same colours are compared.
void Layer::dropDominated() {
    // With one toggle differing, 10 bytes beats 12, since 10 + 1 <= 12. Equal toggles are
    // excluded, or two states of equal cost could drop each other.
    const auto beats = [](const Node& a, const Node& b) {
        return a.state.toggles() != b.state.toggles() &&
               a.cost + (Cost(flipCount(a.state.toggles(), b.state.toggles())) << kByteShift) <=
                   b.cost;
    };
    const std::size_t count = arena_.size() - begin_;
    std::array<bool, kMaxStates> drop{};
    bool any = false;
    for (std::size_t y = 0; y < count; ++y) {
        const Node& b = arena_[begin_ + y];
        for (std::uint16_t x = sameNext_[y]; x != kNone; x = sameNext_[x]) {
            const Node& a = arena_[begin_ + x];
            if (beats(a, b))
                drop[y] = true, any = true;
            if (beats(b, a))
                drop[x] = true, any = true;
        }
    }
    if (!any)
        return;
    // Survivors close up in their old order; only now, as the chains above use the old indices.
    std::size_t kept = begin_;
    for (std::size_t y = begin_; y < arena_.size(); ++y) {
        if (!drop[y - begin_])
            arena_[kept++] = arena_[y];
    }
    arena_.resize(kept);
}

void Layer::close(bool dominated) {
    if (dominated && shared_)
        dropDominated();
    restart();
}

void Layer::restart() {
    begin_ = arena_.size();
    shared_ = false;
    // A stamp must fit 16 bits. On wrapping, the tables are cleared so that old entries cannot
    // match reused stamps; 0 stays reserved for empty.
    if (++stamp_ == 0x10000) {
        stamp_ = 1;
        slots_.fill(0);
        groups_.fill(0);
    }
}

} // namespace vextil::irc::writing
