#include "picture/threads.h"

#include <algorithm>
#include <cstdlib>

namespace vextil::picture {

int threadsFor(int items, int itemsPerThread) {
    constexpr int kMost = 8;
    int most = std::min(kMost, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    // VEXTIL_THREADS=N allows N at most (1: everything on the calling thread).
    if (const char* cap = std::getenv("VEXTIL_THREADS"); cap && std::atoi(cap) > 0)
        most = std::min(most, std::atoi(cap));
    return std::clamp(items / std::max(1, itemsPerThread), 1, most);
}

} // namespace vextil::picture
