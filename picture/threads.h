#pragma once

#include <thread>
#include <vector>

// The conversion's two long parts, averaging the picture and choosing the cells, shared out
// over threads; each caller says why its parts give the same result as one thread.
namespace vextil::picture {

// How many threads `items` pieces of work are worth, `itemsPerThread` at least each: one up to
// the machine's cores, at most eight (more start up for longer than they save), and no more
// than the environment's VEXTIL_THREADS where that is set.
int threadsFor(int items, int itemsPerThread);

// work(k, count) for every k below `count`, each on a thread of its own (0 on the calling
// one); returns when all have ended.
template <typename Work> void onThreads(int count, const Work& work) {
    std::vector<std::jthread> others;
    others.reserve(static_cast<std::size_t>(count > 1 ? count - 1 : 0));
    for (int k = 1; k < count; ++k)
        others.emplace_back([&work, k, count] { work(k, count); });
    work(0, count);
}

} // namespace vextil::picture
