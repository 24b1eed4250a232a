#pragma once

#include <QString>
#include <QTemporaryDir>

namespace vextil::testing {

// A temporary folder that lives as long as the test object, and the paths of files in it.
struct TempFolder {
    QTemporaryDir dir;
    QString at(const QString& name) const { return dir.filePath(name); }
};

} // namespace vextil::testing
