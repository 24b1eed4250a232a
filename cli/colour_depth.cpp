/*
 * Rewrites the 24-bit colours in terminal text as palette colours, for terminals that show fewer.
 * withColourDepth walks the text from escape to escape and hands each parameter list to
 * convertParameters, which asks nearestXterm256 or nearestBasic16 for an index. Both search
 * through nearestIn, which measures the wanted colour against each candidate that xtermColour
 * works out.
 */
#include "cli/colour_depth.h"

#include <QList>

#include <array>
#include <climits>

namespace vextil::cli {

namespace {

// The 16 basic colours as xterm shows them.
constexpr std::array<std::uint32_t, 16> kBasic = {
    0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
    0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

int channel(std::uint32_t rgb, int shift) {
    return int((rgb >> shift) & 0xFFu);
}

// Sums the squared differences of red, green and blue: 0xFF0000 against 0xCD0000 gives 50 * 50 =
// 2500. The largest sum, 3 * 255 * 255 = 195075, fits an int.
int distance(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (const int shift : {16, 8, 0}) {
        const int x = channel(a, shift) - channel(b, shift);
        d += x * x;
    }
    return d;
}

std::uint32_t xtermColour(int index) {
    if (index < 16)
        return kBasic[std::size_t(index)];
    if (index < 232) {
        // Red is the slowest digit of a base-6 number: index 196 gives i = 180, digits 5, 0, 0 and
        // so 0xFF0000.
        const int i = index - 16;
        return std::uint32_t(kCubeLevels[std::size_t(i / 36)] << 16 |
                             kCubeLevels[std::size_t(i / 6 % 6)] << 8 |
                             kCubeLevels[std::size_t(i % 6)]);
    }
    const std::uint32_t grey = std::uint32_t(8 + 10 * (index - 232));
    return grey << 16 | grey << 8 | grey;
}

int nearestIn(std::uint32_t rgb, int first, int last) {
    int best = first;
    int bestDistance = INT_MAX;
    for (int i = first; i <= last; ++i) {
        const int d = distance(rgb, xtermColour(i));
        // A tie keeps the lower index, since only a strictly smaller distance replaces the best.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// The parameters of one SGR escape, with each 24-bit colour replaced.
QByteArray convertParameters(const QByteArray& parameters, ColourDepth depth) {
    const QList<QByteArray> p = parameters.split(';');
    QList<QByteArray> out;
    for (qsizetype i = 0; i < p.size(); ++i) {
        // Three channels must follow the 2, or the parameter passes through as it is:
        // 1;38;2;255;0;0 becomes 1;38;5;196.
        const bool rgb = (p[i] == "38" || p[i] == "48") && i + 4 < p.size() && p[i + 1] == "2";
        if (!rgb) {
            out << p[i];
            continue;
        }
        const bool fg = p[i] == "38";
        const std::uint32_t colour =
            p[i + 2].toUInt() << 16 | p[i + 3].toUInt() << 8 | p[i + 4].toUInt();
        if (depth == ColourDepth::Xterm256) {
            out << p[i] << "5" << QByteArray::number(nearestXterm256(colour));
        } else {
            const int n = nearestBasic16(colour);
            // Colours 8 to 15 take the bright codes: 9 as foreground is 90 + 1 = 91, while 1 as
            // background is 41.
            out << QByteArray::number((n < 8 ? (fg ? 30 : 40) : (fg ? 90 : 100)) + n % 8);
        }
        i += 4;
    }
    return out.join(';');
}

} // namespace

int nearestXterm256(std::uint32_t rgb) {
    // The cube and the greys; the basic 16 differ between terminals.
    return nearestIn(rgb, 16, 255);
}

int nearestBasic16(std::uint32_t rgb) {
    return nearestIn(rgb, 0, 15);
}

QByteArray withColourDepth(const QByteArray& ansi, ColourDepth depth) {
    if (depth == ColourDepth::Rgb)
        return ansi;
    QByteArray out;
    out.reserve(ansi.size());
    qsizetype done = 0;
    for (qsizetype at = ansi.indexOf("\x1b["); at >= 0; at = ansi.indexOf("\x1b[", done)) {
        const qsizetype end = ansi.indexOf('m', at + 2);
        // An escape without a closing m ends the walk; the append after the loop copies it with
        // the rest.
        if (end < 0)
            break;
        out.append(ansi.constData() + done, at + 2 - done);
        out.append(convertParameters(ansi.mid(at + 2, end - at - 2), depth));
        out.append('m');
        done = end + 1;
    }
    out.append(ansi.constData() + done, ansi.size() - done);
    return out;
}

} // namespace vextil::cli
