#pragma once

#include <string>

namespace vextil::testing {

// Art written readably in a test: '^' stands for the colour code.
inline std::string irc(std::string s) {
    for (char& c : s) {
        if (c == '^')
            c = 0x03;
    }
    return s;
}

} // namespace vextil::testing
