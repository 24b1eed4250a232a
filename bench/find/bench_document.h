/*
 * Builds the text that the Replace All benchmarks search, with a fixed seed so that repeated calls
 * give equal bytes.
 */
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace vextil::bench {

inline constexpr std::size_t kSize = 8u << 20;

// Lines of filler words, each word followed by "cat", CR LF every 60 bytes or so.
inline std::string makeDocument() {
    {
        std::mt19937 rng(42);
        // Without a, c and t, filler cannot form "cat", so only the appended words match.
        const std::string letters = "bdeghklmnoprsuw";
        std::uniform_int_distribution<std::size_t> len(3, 7);
        std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
        std::string t;
        t.reserve(kSize + 64);
        std::size_t line = 0;
        while (t.size() < kSize) {
            const std::size_t n = len(rng);
            for (std::size_t i = 0; i < n; ++i)
                t.push_back(letters[pick(rng)]);
            t += "cat";
            if (t.size() - line > 60) {
                t += "\r\n";
                line = t.size();
            }
        }
        // The last round can overshoot kSize, so the end may cut a word or a line break.
        t.resize(kSize);
        return t;
    }
}

} // namespace vextil::bench
