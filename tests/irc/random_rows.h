#pragma once

#include "irc/cell.h"
#include "irc/write_line.h"

#include <cstdint>
#include <random>

namespace vextil::testing {

// Random rows for the round trip: runs of cells that share most of their format, characters
// that trap a writer (digits, commas, spaces), colours of every kind.
class RowMaker {
public:
    // runs: characters and formats repeat over several cells, as in block art.
    explicit RowMaker(std::uint32_t seed, bool runs = false)
        : random_(seed)
        , runs_(runs) {}

    irc::Row make(int length, irc::Target target) {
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
};

} // namespace vextil::testing
