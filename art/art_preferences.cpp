#include "art/art_preferences.h"

#include "files/settings_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace vextil::art {

namespace {

const QString kScheme = QStringLiteral("art/colours");
const QString kGrid = QStringLiteral("art/grid");
const QString kZoom = QStringLiteral("art/zoom");
const QString kDark = QStringLiteral("dark");
const QString kLight = QStringLiteral("light");

} // namespace

QString preferencesPathBeside(const QString& settingsPath) {
    return fileBesideSettings(settingsPath, QStringLiteral("vextil-art.ini"));
}

ArtPreferences loadPreferences(const QString& path) {
    ArtPreferences prefs;
    if (path.isEmpty())
        return prefs;
    const QSettings s(path, QSettings::IniFormat);
    prefs.scheme = s.value(kScheme).toString() == kDark ? Scheme::Dark : Scheme::Light;
    prefs.grid = s.value(kGrid, false).toBool();
    bool ok = false;
    const qreal zoom = s.value(kZoom, 1.0).toDouble(&ok);
    prefs.zoom = ok && zoom > 0 ? zoom : 1.0;
    return prefs;
}

void savePreferences(const QString& path, const ArtPreferences& prefs) {
    if (path.isEmpty())
        return;
    QSettings s(path, QSettings::IniFormat);
    s.setValue(kScheme, prefs.scheme == Scheme::Dark ? kDark : kLight);
    s.setValue(kGrid, prefs.grid);
    s.setValue(kZoom, prefs.zoom);
    s.sync();
}

} // namespace vextil::art
