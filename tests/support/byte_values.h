#pragma once

#include <QByteArray>

#include <string>

namespace vextil::testing {

// Every byte value once, 0 to 255 in order.
inline std::string allBytes() {
    std::string s;
    for (int b = 0; b < 256; ++b)
        s.push_back(static_cast<char>(b));
    return s;
}

// The bytes in hex, space separated, so that a failed comparison shows every control byte.
inline QByteArray hex(const std::string& s) {
    return QByteArray::fromStdString(s).toHex(' ');
}

} // namespace vextil::testing
