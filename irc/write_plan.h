#pragma once

#include "irc/cell.h"
#include "irc/write_line.h"

#include <cstdint>
#include <string>
#include <vector>

// The parts of writing a line that its tests reach into; not for other callers.
namespace vextil::irc::writing {

// A colour as one number: 0 the default, 1 + n for colour n, kRgbFlag | RRGGBB for a hex one.
using Key = std::uint32_t;
inline constexpr Key kRgbFlag = 0x1000000u;
Key keyOf(const Colour& c);
Colour colourOf(Key k);

// How the first byte of a cell's character affects a colour code in front of it.
enum class Follow : std::uint8_t { Other, Digit, Comma };

enum Toggle : std::uint8_t { Bold = 1, Italics = 2, Underline = 4, Strike = 8, Reverse = 16 };

// One way to draw a cell: with reverse off, or on with the colours exchanged.
struct Way {
    Key fg = 0;
    Key bg = 0;
    bool fgFree = false;
    bool bgFree = false;
    bool reverse = false;
};

// A few colours, in the order they were added.
struct Keys {
    static constexpr int kMax = 4;
    Key values[kMax] = {};
    int count = 0;
    void add(Key k) {
        for (int i = 0; i < count; ++i) {
            if (values[i] == k)
                return;
        }
        if (count < kMax)
            values[count++] = k;
    }
};

// What writing needs to know of one cell.
struct CellNeeds {
    char bytes[4] = {}; // the character as the target writes it
    int byteCount = 0;
    Follow follow = Follow::Other;
    bool nextDigit = false; // the next cell's character starts with a digit
    bool nextHex = false;   // ... with a hex digit
    Way ways[2];
    int wayCount = 0;
    std::uint8_t toggles = 0;  // the toggles that show (reverse excluded: it is in the way)
    std::uint8_t freeBits = 0; // bold and italics of a plain space
    bool reverse = false;      // the cell's own reverse: kept where that costs no byte
    // Values worth giving a free colour or toggle: what the next cells that show it need.
    Keys nextFg;
    Keys nextBg;
    std::uint8_t nextToggles = 0;
    bool alikeBefore = false; // the same character and format as the cell before
};

// The needs of every cell of the row, into `needs` (whose storage is kept).
void needsOf(const Row& row, Target target, std::vector<CellNeeds>& needs);

// allCandidates: give free colours every colour of the row, not only the ones the next cells
// need (slower; tests compare both).
std::string writeLineWith(const Row& row, Target target, bool allCandidates);

// Drops the steps this thread's writer remembered from earlier lines (see write_memo.h), so that
// the next line is written as the first one: for tests and benchmarks.
void forgetSteps();

} // namespace vextil::irc::writing
