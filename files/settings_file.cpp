#include "files/settings_file.h"

#include <QDir>

namespace vextil {

QString settingsFilePath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/vextil.ini");
}

std::string formatSettings(const SettingsRecord&) { return {}; }
std::optional<SettingsRecord> parseSettings(std::string_view) { return std::nullopt; }
std::optional<SettingsRecord> readSettingsFile(const QString&) { return std::nullopt; }
bool writeSettingsFile(const QString&, const SettingsRecord&) { return false; }

} // namespace vextil
