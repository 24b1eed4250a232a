/*
 * Keeps the user and host a server showed in an INI file, under one group for the server and port
 * and under a second, fixed group that each save overwrites. Reading and writing share one check,
 * so an unusable pair is neither stored nor returned. With an empty path, nothing is read or
 * written.
 */
#include "play/server_prefixes.h"

#include "files/settings_file.h"

#include <QSettings>

namespace vextil::play {

namespace {

const QString kLatest = QStringLiteral("latest");

// One group per server; QSettings escapes what a group name may not hold.
QString groupOf(const QString& server, quint16 port) {
    // Lower-casing makes IRC.Example.org and irc.example.org share one group; with port 6667 both
    // give irc.example.org:6667.
    return server.toLower() + QLatin1Char(':') + QString::number(port);
}

// User and host as a server shows them: no spaces, no line breaks, no more than a prefix holds.
bool plausible(const std::string& part) {
    // The length 4 keeps the NUL in the search set, which a plain C string would lose.
    return !part.empty() && part.size() <= 255 &&
           part.find_first_of(std::string(" \r\n\0", 4)) == std::string::npos;
}

std::optional<KnownPrefix> readGroup(const QSettings& s, const QString& group) {
    KnownPrefix p;
    p.user = s.value(group + QStringLiteral("/user")).toString().toStdString();
    p.host = s.value(group + QStringLiteral("/host")).toString().toStdString();
    // A missing key reads as an empty string, which plausible refuses, so half a pair counts as
    // nothing.
    if (!plausible(p.user) || !plausible(p.host))
        return std::nullopt;
    return p;
}

} // namespace

QString serverPrefixesPathBeside(const QString& settingsPath) {
    return files::fileBesideSettings(settingsPath, QStringLiteral("vextil-servers.ini"));
}

std::optional<KnownPrefix> knownPrefix(const QString& path, const QString& server, quint16 port) {
    if (path.isEmpty())
        return std::nullopt;
    const QSettings s(path, QSettings::IniFormat);
    return readGroup(s, groupOf(server, port));
}

std::optional<KnownPrefix> latestKnownPrefix(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    const QSettings s(path, QSettings::IniFormat);
    return readGroup(s, kLatest);
}

void rememberPrefix(const QString& path, const QString& server, quint16 port,
                    const KnownPrefix& prefix) {
    if (path.isEmpty() || !plausible(prefix.user) || !plausible(prefix.host))
        return;
    QSettings s(path, QSettings::IniFormat);
    for (const QString& group : {groupOf(server, port), kLatest}) {
        s.setValue(group + QStringLiteral("/user"), QString::fromStdString(prefix.user));
        s.setValue(group + QStringLiteral("/host"), QString::fromStdString(prefix.host));
    }
    s.sync();
}

} // namespace vextil::play
