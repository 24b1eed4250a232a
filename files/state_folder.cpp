#include "files/state_folder.h"

#include <QDir>

namespace vextil::files {

QString stateFolderPath() {
    // A relative XDG_STATE_HOME is invalid by the XDG rules and ignored.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/vextil32");
}

} // namespace vextil::files
