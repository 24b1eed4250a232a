#pragma once

#include <QByteArray>

#include <string>
#include <string_view>

namespace vextil::testing {

// A test line's bytes as the readers and writers take them, and back.
inline std::string_view view(const QByteArray& b) {
    return {b.constData(), static_cast<std::size_t>(b.size())};
}

inline QByteArray bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace vextil::testing
