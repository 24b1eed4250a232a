#pragma once

#include <QString>

namespace vextil::play {

// What the play window remembers between runs, in a file of its own beside the settings file.
// Never the password: it lives in the window's box and the session only.
struct PlayPreferences {
    QString server;
    int port = 6697;
    bool tls = true;
    int delayMs = 1000;
    bool automaticPace = true; // else one line per delayMs

    bool operator==(const PlayPreferences&) const = default;
};

// The file beside the settings file.
QString playPreferencesPathBeside(const QString& settingsPath);

// Defaults for whatever is missing or out of range; an empty path remembers nothing.
PlayPreferences loadPlayPreferences(const QString& path);
void savePlayPreferences(const QString& path, const PlayPreferences& prefs);

} // namespace vextil::play
