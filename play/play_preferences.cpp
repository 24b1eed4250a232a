/*
 * Loads and saves the play window's settings as an INI file. Loading starts from the defaults in
 * PlayPreferences and replaces them value by value, so a missing or damaged file still gives
 * usable settings. Saving does not check ranges; the next load does.
 */
#include "play/play_preferences.h"

#include "files/settings_file.h"

#include <QSettings>

namespace vextil::play {

namespace {

const QString kServer = QStringLiteral("play/server");
const QString kPort = QStringLiteral("play/port");
const QString kTls = QStringLiteral("play/tls");
const QString kDelay = QStringLiteral("play/delay");
const QString kPace = QStringLiteral("play/pace");
const QString kAutomatic = QStringLiteral("automatic");
const QString kFixed = QStringLiteral("fixed");

// A number within [low, high], else the default.
int number(const QSettings& s, const QString& key, int low, int high, int fallback) {
    // A missing key or text that is no number leaves ok false. A stored port of 70000 converts,
    // but fails the range and gives 6697.
    bool ok = false;
    const int n = s.value(key).toInt(&ok);
    return ok && n >= low && n <= high ? n : fallback;
}

} // namespace

QString playPreferencesPathBeside(const QString& settingsPath) {
    return files::fileBesideSettings(settingsPath, QStringLiteral("vextil-play.ini"));
}

PlayPreferences loadPlayPreferences(const QString& path) {
    PlayPreferences prefs;
    if (path.isEmpty())
        return prefs;
    const QSettings s(path, QSettings::IniFormat);
    prefs.server = s.value(kServer).toString().trimmed();
    prefs.port = number(s, kPort, 1, 65535, prefs.port);
    prefs.tls = s.value(kTls, prefs.tls).toBool();
    prefs.delayMs = number(s, kDelay, 0, 60000, prefs.delayMs);
    // Anything but "fixed" means automatic, a missing key included.
    prefs.automaticPace = s.value(kPace).toString() != kFixed;
    return prefs;
}

void savePlayPreferences(const QString& path, const PlayPreferences& prefs) {
    if (path.isEmpty())
        return;
    QSettings s(path, QSettings::IniFormat);
    s.setValue(kServer, prefs.server);
    s.setValue(kPort, prefs.port);
    s.setValue(kTls, prefs.tls);
    s.setValue(kDelay, prefs.delayMs);
    s.setValue(kPace, prefs.automaticPace ? kAutomatic : kFixed);
    // Writes the values out now instead of leaving it to the destructor.
    s.sync();
}

} // namespace vextil::play
