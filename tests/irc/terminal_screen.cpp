/*
 * Turns a captured terminal screen into lists of styled cells, one list per screen line. The
 * capture is split at newlines and walkSgrLine takes each line apart, handing over either a list
 * of SGR parameters, which change a pen, or a character, which is stored with a copy of the pen as
 * it stands. One pen serves the whole capture, so the lines have to be parsed from the top down.
 */
#include "terminal_screen.h"

#include "support/sgr_line.h"

#include <QStringList>

namespace vextil::testing {

namespace {

// Extended colour at params[i] (38 or 48): ";5;N" or ";2;R;G;B". Moves i past it.
int extendedColour(const QList<int>& params, qsizetype& i) {
    if (i + 2 < params.size() && params[i + 1] == 5) {
        i += 2;
        return params[i];
    }
    if (i + 4 < params.size() && params[i + 1] == 2) {
        // The parameters 38;2;255;128;0 give 0xFF8000; the flag bit lies above those 24 bits and
        // keeps the result apart from a palette index.
        const int rgb = params[i + 2] << 16 | params[i + 3] << 8 | params[i + 4];
        i += 4;
        return ScreenCell::kTrueColour | rgb;
    }
    // A cut-off or unknown form counts as the default colour and leaves i alone, so applySgr reads
    // what follows as codes of their own.
    return -1;
}

void applySgr(const QList<int>& params, ScreenCell& pen) {
    // extendedColour moves i too: without that, the 1 in 38;5;1 would also switch on bold.
    for (qsizetype i = 0; i < params.size(); ++i) {
        const int p = params[i];
        if (p == 0)
            pen = ScreenCell{};
        else if (p == 1)
            pen.bold = true;
        else if (p == 3)
            pen.italics = true;
        else if (p == 4)
            pen.underline = true;
        else if (p == 7)
            pen.reverse = true;
        else if (p == 9)
            pen.strikethrough = true;
        else if (p == 22)
            pen.bold = false;
        else if (p == 23)
            pen.italics = false;
        else if (p == 24)
            pen.underline = false;
        else if (p == 27)
            pen.reverse = false;
        else if (p == 29)
            pen.strikethrough = false;
        else if (p >= 30 && p <= 37)
            pen.fg = p - 30;
        else if (p >= 90 && p <= 97)
            pen.fg = p - 90 + 8;
        else if (p == 39)
            pen.fg = -1;
        else if (p >= 40 && p <= 47)
            pen.bg = p - 40;
        else if (p >= 100 && p <= 107)
            pen.bg = p - 100 + 8;
        else if (p == 49)
            pen.bg = -1;
        else if (p == 38)
            pen.fg = extendedColour(params, i);
        else if (p == 48)
            pen.bg = extendedColour(params, i);
    }
}

// tmux writes only the changes from one cell to the next, across line ends too, so the pen
// carries over from line to line.
QList<ScreenCell> parseLine(const QString& line, ScreenCell& pen) {
    QList<ScreenCell> cells;
    walkSgrLine(
        line, [&](const QList<int>& params) { applySgr(params, pen); },
        [&](char32_t ch) {
            ScreenCell c = pen;
            c.ch = ch;
            cells << c;
        });
    return cells;
}

} // namespace

QList<QList<ScreenCell>> parseScreen(const QByteArray& capture) {
    QList<QList<ScreenCell>> lines;
    ScreenCell pen;
    for (const QString& line : QString::fromUtf8(capture).split('\n'))
        lines << parseLine(line, pen);
    return lines;
}

QString plainText(const QList<ScreenCell>& line) {
    QString s;
    for (const ScreenCell& c : line) {
        const char32_t ch = c.ch;
        s += QString::fromUcs4(&ch, 1);
    }
    return s;
}

} // namespace vextil::testing
