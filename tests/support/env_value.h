#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace vextil::testing {

// What f() returns with the environment variable set to value (unset when value is empty); the
// variable gets its old value back before the caller compares anything.
template <typename F> auto withEnv(const char* name, const QByteArray& value, F f) {
    const QByteArray before = qgetenv(name);
    if (value.isEmpty())
        qunsetenv(name);
    else
        qputenv(name, value);
    const auto result = f();
    qputenv(name, before);
    return result;
}

} // namespace vextil::testing
