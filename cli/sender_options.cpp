/*
 * Gives commands a shared pair of options for the nick and the channel, and reads them back as
 * SenderNames. An option that was given wins over the settings, even with an empty value, and
 * default settings stand in when the settings file gives no record. Both names are trimmed last,
 * wherever they came from.
 */
#include "cli/sender_options.h"

#include "files/settings_file.h"
#include "play/names.h"

namespace vextil::cli {

// The text in what finishes the help sentences, so it has to read on from "The nick" and "The
// channel" alike.
void addSenderOptions(QCommandLineParser& parser, const QString& what) {
    parser.addOption({QStringLiteral("nick"),
                      QStringLiteral("The nick %1 (default: the settings' nick).").arg(what),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("channel"),
                      QStringLiteral("The channel %1 (default: the settings' channel).").arg(what),
                      QStringLiteral("C")});
}

SenderNames senderNames(const QCommandLineParser& parser) {
    const files::SettingsRecord settings =
        files::readSettingsFile(files::settingsFilePath()).value_or(files::SettingsRecord{});
    SenderNames names;
    names.nick = parser.isSet(QStringLiteral("nick"))
                     ? parser.value(QStringLiteral("nick")).toStdString()
                     : settings.myNick;
    names.channel = parser.isSet(QStringLiteral("channel"))
                        ? parser.value(QStringLiteral("channel")).toStdString()
                        : settings.channel;
    names.nick = play::trimmed(names.nick);
    names.channel = play::trimmed(names.channel);
    return names;
}

} // namespace vextil::cli
