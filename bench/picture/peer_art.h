#pragma once

#include "irc/cell.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

// The converters artists use today, run as processes, their output read back as rows of cells.
namespace vextil::bench {

// The program's standard output, or nothing when it is missing or failed.
std::optional<std::string> runPeer(const QString& program, const QStringList& arguments);

// Rows of lines of IRC bytes (img2txt -f irc), read as clients read them.
std::vector<irc::Row> rowsFromIrc(const std::string& output);

// Rows of an ANSI terminal picture of 16 colours (chafa -c 16): SGR 30-37, 90-97, 40-47,
// 100-107, 39, 49, 7, 27 and 0, each terminal colour taken as the IRC colour terminal clients
// draw with it, so that the cells show what the art would show as IRC art.
std::vector<irc::Row> rowsFromAnsi16(const std::string& output);

} // namespace vextil::bench
