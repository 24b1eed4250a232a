/*
 * Turns the text rows of a banner into coloured cells, and cells into document bytes. Colouring
 * maps a cell's column or row to a step from 0 to 1, turns the step into an RGB value by blending
 * or by hue, and takes the nearest IRC colour. Writing first makes sure that the encoding holds
 * every character, so the result is either the whole banner or an error with no bytes. The
 * functions share no state.
 */
#include "banner/banner_art.h"

#include "ansi/scene_colours.h"
#include "irc/palette.h"
#include "irc/write_line.h"
#include "text/cp1252.h"

#include <algorithm>
#include <cmath>

namespace vextil::banner {

namespace {

// Blends each 8-bit channel by itself: 0x00 and 0xFF at 0.5 give 127.5, rounded to 0x80. `t` must
// lie within 0 to 1, as gradient() makes sure, or a channel could leave its byte and spill into
// its neighbours.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, double t) {
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const double x = double((a >> shift) & 0xFF), y = double((b >> shift) & 0xFF);
        out |= std::uint32_t(std::lround(x + (y - x) * t)) << shift;
    }
    return out;
}

// Full saturation and value; hue in degrees.
std::uint32_t hue(double h) {
    // `x` is the channel that rises or falls within a 60-degree sector, while one channel is full
    // and one is zero. For 90 degrees, h / 60 is 1.5 and `x` is 127.5; sector 1 then gives
    // 0x80FF00.
    const double c = 255.0, x = c * (1 - std::fabs(std::fmod(h / 60.0, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    switch (int(h / 60.0) % 6) {
    case 0:
        r = c, g = x;
        break;
    case 1:
        r = x, g = c;
        break;
    case 2:
        g = c, b = x;
        break;
    case 3:
        g = x, b = c;
        break;
    case 4:
        r = x, b = c;
        break;
    default:
        r = c, b = x;
        break;
    }
    return std::uint32_t(std::lround(r)) << 16 | std::uint32_t(std::lround(g)) << 8 |
           std::uint32_t(std::lround(b));
}

// A gradient's ends are its own two colours; between them, the nearest to the blend.
int gradient(const BannerColours& c, double t) {
    if (t <= 0)
        return c.first;
    if (t >= 1)
        return c.last;
    return ansi::nearestIrcColour(blend(irc::rgbOf(c.first), irc::rgbOf(c.last), t),
                                  ansi::IrcColours::All);
}

int colourAt(const BannerColours& c, int column, int columns, int row, int rows) {
    // The first place gives 0 and the last gives 1: column 1 of 5 is 0.25. A single column or row
    // gives 0, which avoids a division by zero and takes the gradient's first colour.
    const auto step = [](int i, int n) { return n > 1 ? double(i) / double(n - 1) : 0.0; };
    switch (c.paint) {
    case Paint::One:
        return c.first;
    case Paint::Across:
        return gradient(c, step(column, columns));
    case Paint::Down:
        return gradient(c, step(row, rows));
    // colourRows() does not ask for a colour when the paint is Plain; the case is here to complete
    // the switch.
    case Paint::Plain:
        break;
    case Paint::Rainbow:
        // Red to violet, not round to red again.
        return ansi::nearestIrcColour(hue(300.0 * step(column, columns)), ansi::IrcColours::All);
    }
    return c.first;
}

} // namespace

std::vector<irc::Row> colourRows(const std::vector<std::u32string>& rows,
                                 const BannerColours& colours) {
    std::vector<std::u32string> trimmed = rows;
    // The widest row after trimming. All rows are coloured against this one width, so a column has
    // the same colour in every row, and trailing spaces do not stretch the gradient.
    std::size_t columns = 0;
    for (std::u32string& r : trimmed) {
        while (!r.empty() && r.back() == U' ')
            r.pop_back();
        columns = std::max(columns, r.size());
    }
    std::vector<irc::Row> out;
    for (std::size_t y = 0; y < trimmed.size(); ++y) {
        const std::u32string& text = trimmed[y];
        // Rows keep their own lengths. One that held only spaces becomes an empty row but stays in
        // the list, so the banner keeps its height.
        irc::Row row(text.size());
        for (std::size_t x = 0; x < text.size(); ++x) {
            row[x].ch = text[x];
            if (text[x] != U' ' && colours.paint != Paint::Plain)
                row[x].fg = irc::Colour::index(
                    colourAt(colours, int(x), int(columns), int(y), int(rows.size())));
        }
        out.push_back(std::move(row));
    }
    return out;
}

BannerBytes bannerBytes(const std::vector<irc::Row>& rows, text::DocumentFormat format) {
    BannerBytes out;
    const bool utf8 = format.encoding == text::Encoding::Utf8;
    if (!utf8) {
        QString missing;
        for (const irc::Row& row : rows)
            for (const irc::Cell& c : row) {
                const QString ch = QString::fromUcs4(&c.ch, 1);
                // The range test must come first: cut down to char16_t, U+12588 would be looked up
                // as U+2588.
                if ((c.ch > 0xFFFF || !text::cp1252::fromUnicode(char16_t(c.ch))) &&
                    !missing.contains(ch))
                    missing += ch;
            }
        if (!missing.isEmpty()) {
            // Each missing character is listed once, and the message shows at most the first 12
            // UTF-16 units of them. Returning here leaves `bytes` empty, which the dialog takes as
            // nothing to insert.
            out.error = QStringLiteral("This font's characters %1 are not in Windows-1252: File > "
                                       "Encoding > Convert to UTF-8 makes the document able to "
                                       "hold them. Nothing was inserted.")
                            .arg(missing.left(12));
            return out;
        }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i)
            out.bytes += format.breakBytes();
        out.bytes += irc::writeLine(rows[i], utf8 ? irc::Target::Utf8 : irc::Target::Cp1252);
    }
    return out;
}

} // namespace vextil::banner
