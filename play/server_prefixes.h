#pragma once

#include <QString>

#include <optional>
#include <string>

namespace vextil::play {

// The user and host a server showed in front of the player's messages, learned at the first
// join there: with them the message limit is the server's own instead of one reckoned with the
// longest usual host.
struct KnownPrefix {
    std::string user;
    std::string host;

    bool operator==(const KnownPrefix&) const = default;
};

// The file of them, beside the settings file: vextil-servers.ini in the same folder.
QString serverPrefixesPathBeside(const QString& settingsPath);

// What `path` keeps for the server (its name and port), or nothing when it has not been
// played into yet or the file is missing or damaged.
std::optional<KnownPrefix> knownPrefix(const QString& path, const QString& server, quint16 port);
// What the latest play learned, wherever it went: the limit the art window marks lines by.
std::optional<KnownPrefix> latestKnownPrefix(const QString& path);
// Keeps what a join showed; an empty path keeps nothing.
void rememberPrefix(const QString& path, const QString& server, quint16 port,
                    const KnownPrefix& prefix);

} // namespace vextil::play
