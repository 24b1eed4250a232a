#pragma once

#include <QCommandLineParser>

#include <string>

namespace vextil::cli {

// The nick and channel a line is reckoned with: from --nick and --channel, else from the
// settings file as the art window takes them (spaces off both ends).
struct SenderNames {
    std::string nick;
    std::string channel;
};

// Adds --nick and --channel; `what` says what they are for.
void addSenderOptions(QCommandLineParser& parser, const QString& what);
SenderNames senderNames(const QCommandLineParser& parser);

} // namespace vextil::cli
