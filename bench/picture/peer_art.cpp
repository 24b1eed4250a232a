/*
 * Runs an outside converter and turns its captured output into rows of cells that can be drawn and
 * measured like any other art. Output passes from runPeer as one string to one of two readers,
 * both of which split it with linesOf and leave out lines that yield no cells. IRC bytes go
 * through cells::showLine, while terminal output is parsed here, its colours mapped back to IRC
 * numbers by ircOfTerminal. No state is kept between calls.
 */
#include "bench/picture/peer_art.h"

#include "cells/shown_line.h"
#include "irc/palette.h"
#include "text/utf8.h"

#include <QProcess>
#include <QStandardPaths>

namespace vextil::bench {

// Blocks for up to two minutes; a timeout, a crash and a non-zero exit code all give nothing, so
// partial output is never returned.
std::optional<std::string> runPeer(const QString& program, const QStringList& arguments) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(path, arguments);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput().toStdString();
}

namespace {

// A closing newline adds no extra line, but blank lines inside the output are kept as empty
// strings: "a\r\n\nb\n" gives "a", "" and "b".
std::vector<std::string> linesOf(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t p = 0;
    while (p < output.size()) {
        std::size_t end = output.find('\n', p);
        if (end == std::string::npos)
            end = output.size();
        std::string line = output.substr(p, end - p);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        p = end + 1;
    }
    return lines;
}

// The IRC number that terminal clients draw with xterm colour `index` (0-15).
int ircOfTerminal(int index) {
    // Searches for the inverse of irc::xtermIndexOf; the lowest match wins.
    for (int n = 0; n < 16; ++n)
        if (irc::xtermIndexOf(n) == index)
            return n;
    return 1;
}

} // namespace

std::vector<irc::Row> rowsFromIrc(const std::string& output) {
    std::vector<irc::Row> rows;
    for (const std::string& line : linesOf(output))
        if (!line.empty())
            rows.push_back(cells::showLine(line).row);
    return rows;
}

std::vector<irc::Row> rowsFromAnsi16(const std::string& output) {
    std::vector<irc::Row> rows;
    for (const std::string& line : linesOf(output)) {
        irc::Row row;
        // The pen starts afresh on each line, so colours don't carry over a line break.
        irc::Cell pen;
        std::size_t i = 0;
        while (i < line.size()) {
            if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
                // The first of these letters ends the sequence; only 'm' changes the pen, others
                // are skipped. An unended sequence drops the rest of the line.
                std::size_t end = line.find_first_of("ABCDEFGHJKSTfhlmnsu", i + 2);
                if (end == std::string::npos)
                    break;
                if (line[end] == 'm') {
                    std::size_t q = i + 2;
                    while (q <= end) {
                        // The cap at end covers both no ';' left and one in later text. An empty
                        // parameter counts as 0, so "\x1b[m" resets the pen; "\x1b[0;97m" resets,
                        // then looks up terminal colour 97 - 90 + 8 = 15.
                        const std::size_t stop = std::min(line.find(';', q), end);
                        const int code = stop > q ? std::stoi(line.substr(q, stop - q)) : 0;
                        if (code == 0)
                            pen = irc::Cell();
                        else if (code == 7)
                            pen.reverse = true;
                        else if (code == 27)
                            pen.reverse = false;
                        else if (code >= 30 && code <= 37)
                            pen.fg = irc::Colour::index(ircOfTerminal(code - 30));
                        else if (code >= 90 && code <= 97)
                            pen.fg = irc::Colour::index(ircOfTerminal(code - 90 + 8));
                        else if (code >= 40 && code <= 47)
                            pen.bg = irc::Colour::index(ircOfTerminal(code - 40));
                        else if (code >= 100 && code <= 107)
                            pen.bg = irc::Colour::index(ircOfTerminal(code - 100 + 8));
                        else if (code == 39)
                            pen.fg = irc::Colour::none();
                        else if (code == 49)
                            pen.bg = irc::Colour::none();
                        q = stop + 1;
                    }
                }
                i = end + 1;
                continue;
            }
            const int length = text::utf8::charLength(line, i);
            irc::Cell cell = pen;
            cell.ch = length > 0 ? text::utf8::decodeAt(line, i, length) : U'?';
            row.push_back(cell);
            // Moves at least one byte, so an undecodable one becomes '?' and the loop still ends.
            i += static_cast<std::size_t>(std::max(1, length));
        }
        if (!row.empty())
            rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace vextil::bench
