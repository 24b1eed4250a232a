#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtTest>

namespace vextil::testing {

// The file's bytes as they lie on disk; "<unreadable>" where it cannot be read, so that a
// failed comparison says why.
inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}

// Writes the bytes as the whole file, or fails the running test.
inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(f.errorString()));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Writes the bytes as the whole file; says whether all were written.
inline bool putFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace vextil::testing
