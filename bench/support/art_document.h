#pragma once

#include <cstddef>
#include <string>

namespace vextil::bench {

// Text art of `bytes` bytes: lines of 78 bytes of colour codes each followed by `cell`, and
// CR LF. With `finalBreak` the last line is cut short so that the document still ends in CR LF.
inline std::string artDocument(std::size_t bytes, const std::string& cell, bool finalBreak) {
    std::string line;
    for (int i = 0; line.size() < 78; ++i) {
        line += '\x03';
        line += std::to_string(i % 16);
        line += ',';
        line += std::to_string((i + 3) % 16);
        line += cell;
    }
    line.resize(78);
    line += "\r\n";
    std::string doc;
    doc.reserve(bytes + line.size());
    while (doc.size() < bytes)
        doc += line;
    if (finalBreak) {
        doc.resize(bytes - 2);
        doc += "\r\n";
    } else {
        doc.resize(bytes);
    }
    return doc;
}

} // namespace vextil::bench
