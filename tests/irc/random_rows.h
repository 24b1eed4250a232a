#pragma once

#include "irc/cell.h"
#include "irc/write_line.h"

#include <cstdint>
#include <random>

namespace vextil::testing {

// What the rows look like: cells of mixed formats; runs of cells alike, as in block art; art
// as painted (runs of spaces and blocks, 16 foregrounds over all 99 backgrounds, some reverse
// or underlined runs); few colours with bold and italics turned on and off from cell to cell
// among digits, commas and spaces, where many ways to write a cell cost the same; runs where
// cells of one fixed format (blocks, digits, letters) stand among spaces of nearly the same
// format (now and then another background, reverse, underline, bold, a comma), in few colours
// with the default, equal foreground and background, and hex colours, where the writer may pass
// over the spaces between two alike cells.
enum class RowKind { Mixed, Runs, Painted, Toggled, Spaced };

// Random rows for the round trip: runs of cells that share most of their format, characters
// that trap a writer (digits, commas, spaces), colours of every kind.
class RowMaker {
public:
    // runs: characters and formats repeat over several cells, as in block art.
    explicit RowMaker(std::uint32_t seed, bool runs = false)
        : RowMaker(seed, runs ? RowKind::Runs : RowKind::Mixed) {}
    RowMaker(std::uint32_t seed, RowKind kind)
        : random_(seed)
        , runs_(kind == RowKind::Runs)
        , kind_(kind) {}

    irc::Row make(int length, irc::Target target) {
        if (kind_ == RowKind::Painted)
            return painted(length, target);
        if (kind_ == RowKind::Toggled)
            return toggled(length, target);
        if (kind_ == RowKind::Spaced)
            return spaced(length, target);
        irc::Row row;
        irc::Cell c;
        for (int i = 0; i < length; ++i) {
            if (i == 0 || chance(runs_ ? 10 : 35))
                c = format();
            if (i == 0 || !runs_ || chance(25))
                c.ch = character(target);
            row.push_back(c);
        }
        return row;
    }

private:
    bool chance(int percent) { return int(random_() % 100) < percent; }
    irc::Row painted(int length, irc::Target target) {
        irc::Row row;
        irc::Cell c;
        const char32_t block = target == irc::Target::Utf8 ? U'\u2588' : U'\u00db';
        while (int(row.size()) < length) {
            c.fg = irc::Colour::index(int(random_() % 16));
            c.bg = irc::Colour::index(int(random_() % 99));
            c.reverse = chance(10);
            c.underline = chance(10);
            for (int run = 1 + int(random_() % 12); run > 0 && int(row.size()) < length; --run) {
                c.ch = chance(75) ? U' ' : block;
                row.push_back(c);
            }
        }
        return row;
    }
    irc::Row toggled(int length, irc::Target target) {
        static const irc::Colour kColours[] = {
            irc::Colour::none(),    irc::Colour::index(0),      irc::Colour::index(1),
            irc::Colour::index(9),  irc::Colour::index(10),     irc::Colour::index(42),
            irc::Colour::index(98), irc::Colour::rgb(0x123456), irc::Colour::rgb(0xABCDEF)};
        const char32_t kChars[] = {U' ',
                                   U' ',
                                   U' ',
                                   U' ',
                                   U',',
                                   U'1',
                                   U'0',
                                   U'a',
                                   U'F',
                                   U'x',
                                   target == irc::Target::Utf8 ? U'\u2588' : U'\u00db'};
        const int colours = 2 + int(random_() % 8);
        irc::Row row;
        irc::Cell c;
        for (int i = 0; i < length; ++i) {
            if (i == 0 || chance(30)) {
                c.fg = kColours[random_() % unsigned(colours)];
                c.bg = chance(66) ? kColours[random_() % unsigned(colours)] : irc::Colour::none();
                c.bold = chance(33);
                c.italics = chance(25);
                c.underline = chance(12);
                c.strikethrough = chance(8);
                c.reverse = chance(20);
            }
            c.bold = chance(15) ? !c.bold : c.bold;
            c.italics = chance(10) ? !c.italics : c.italics;
            c.ch = kChars[random_() % 11];
            row.push_back(c);
        }
        return row;
    }
    irc::Row spaced(int length, irc::Target target) {
        static const irc::Colour kColours[] = {irc::Colour::none(),    irc::Colour::index(0),
                                               irc::Colour::index(4),  irc::Colour::index(12),
                                               irc::Colour::index(98), irc::Colour::rgb(0x00FF80)};
        const char32_t kFixed[] = {target == irc::Target::Utf8 ? U'\u2588' : U'\u00db', U'1', U'x'};
        irc::Row row;
        while (int(row.size()) < length) {
            irc::Cell fixed;
            fixed.fg = kColours[random_() % 6];
            fixed.bg = chance(20) ? fixed.fg : kColours[random_() % 6];
            fixed.reverse = chance(30);
            fixed.underline = chance(15);
            fixed.bold = chance(15);
            fixed.ch = kFixed[random_() % 3];
            for (int run = 2 + int(random_() % 12); run > 0 && int(row.size()) < length; --run) {
                irc::Cell c = fixed;
                if (chance(60)) {
                    c.ch = chance(5) ? U',' : U' ';
                    c.bg = chance(10) ? kColours[random_() % 6] : c.bg;
                    c.reverse = chance(8) ? !c.reverse : c.reverse;
                    c.underline = chance(8) ? !c.underline : c.underline;
                    c.bold = chance(20) ? !c.bold : c.bold;
                }
                for (int same = 1 + int(random_() % 3); same > 0; --same)
                    row.push_back(c);
            }
        }
        row.resize(std::size_t(length));
        return row;
    }
    irc::Colour colour() {
        const int r = int(random_() % 10);
        if (r < 3)
            return irc::Colour::none();
        if (r < 5)
            return irc::Colour::index(int(random_() % 10));
        if (r < 9)
            return irc::Colour::index(int(random_() % 99));
        return irc::Colour::rgb(random_() & 0xFFFFFF);
    }
    irc::Cell format() {
        irc::Cell c;
        c.fg = colour();
        c.bg = chance(70) ? colour() : irc::Colour::none();
        c.bold = chance(25);
        c.italics = chance(10);
        c.underline = chance(15);
        c.strikethrough = chance(8);
        c.reverse = chance(20);
        return c;
    }
    char32_t character(irc::Target target) {
        static constexpr char32_t kUtf8[] = {U' ',      U' ',      U' ',      U'1',
                                             U'5',      U',',      U'a',      U'F',
                                             U'\u2588', U'\u2591', U'\u06f2', U'\U0001F600'};
        static constexpr char32_t kCp1252[] = {U' ',      U' ',      U' ',      U'0',
                                               U'9',      U',',      U'x',      U'c',
                                               U'\u00db', U'\u00b2', U'\u20ac', U'\u00b1'};
        const auto n = random_() % 12;
        return target == irc::Target::Utf8 ? kUtf8[n] : kCp1252[n];
    }
    std::mt19937 random_;
    bool runs_;
    RowKind kind_;
};

} // namespace vextil::testing
