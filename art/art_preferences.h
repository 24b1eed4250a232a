#pragma once

#include "cells/scheme.h"

#include <QString>
#include <QtGlobal>

namespace vextil::art {

// The art window's own choices, remembered in a small file of their own beside the settings
// file, so that the settings file keeps its format.
struct ArtPreferences {
    cells::Scheme scheme = cells::Scheme::Light;
    bool grid = false;
    qreal zoom = 1.0;

    bool operator==(const ArtPreferences&) const = default;
};

// The file beside the settings file.
QString preferencesPathBeside(const QString& settingsPath);

// Defaults for whatever is missing or unreadable.
ArtPreferences loadPreferences(const QString& path);
void savePreferences(const QString& path, const ArtPreferences& prefs);

} // namespace vextil::art
