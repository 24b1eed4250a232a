#pragma once

#include "files/careful_write.h"

#include "files/settings_record.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace vextil::files {

// Where the settings live: $XDG_CONFIG_HOME/vextil.ini, or ~/.config/vextil.ini when
// XDG_CONFIG_HOME is unset or empty.
QString settingsFilePath();
// A file of its own beside the settings file, so that the settings line keeps its format.
QString fileBesideSettings(const QString& settingsPath, const QString& name);

// The one line of the file, CR LF included.
std::string formatSettings(const SettingsRecord& record);
// The record a file's bytes hold, or nothing when they do not hold six fields with a usable
// colour (the load then writes the defaults).
std::optional<SettingsRecord> parseSettings(std::string_view bytes);

// Reads the file; nothing when it is missing, unreadable, not a file, or damaged.
std::optional<SettingsRecord> readSettingsFile(const QString& path);
// Writes the record as a document is saved (writeFileCarefully), creating the folder when it is
// missing: a link is followed to a regular file, and anything else there (a folder, a device, a
// pipe) is left alone. False on failure, and then the earlier file, if any, is left as it was.
// The defaults, which the next load writes again if they are lost, need not wait for the disk.
bool writeSettingsFile(const QString& path, const SettingsRecord& record,
                       Durability durability = Durability::Durable);

} // namespace vextil::files
