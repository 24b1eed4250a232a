#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The SAUCE record the ANSI scene puts at the end of its files: 128 bytes starting "SAUCE00",
// optionally after a block of comment lines, behind the art's end-of-file byte 0x1A.
namespace vextil::ansi {

inline constexpr std::size_t kSauceSize = 128;

struct Sauce {
    QString title;             // up to 35 characters
    QString author;            // up to 20
    QString group;             // up to 20
    QString date;              // CCYYMMDD as written
    std::uint8_t dataType = 1; // 1: character art
    std::uint8_t fileType = 1; // 1: ANSi
    std::uint16_t width = 0;   // TInfo1 of character art: columns (0: not given)
    std::uint16_t height = 0;  // TInfo2: lines
    bool iceColours = false;   // TFlags bit 0: blink means a bright background
    friend bool operator==(const Sauce&, const Sauce&) = default;
};

// A file split into the art and what follows it.
struct SauceSplit {
    std::string_view art;       // up to the first 0x1A, or to the comments or record
    std::optional<Sauce> sauce; // when the last 128 bytes are a record
};
SauceSplit splitSauce(std::string_view file);

// The 128 bytes of a record (texts in CP437, padded with spaces; characters CP437 lacks become
// '?', so callers check them first). `artBytes` is the size of the art before the 0x1A.
std::string sauceBytes(const Sauce& sauce, std::uint32_t artBytes);

} // namespace vextil::ansi
