/*
 * Takes a scene file apart into its art and SAUCE record, and builds the 128 bytes of such a
 * record. Reading uses fixed offsets through field and word; writing appends the same fields one
 * after another, so there the order of the calls is the layout, and a change on one side needs the
 * same change on the other. The art size is written but not read back.
 */
#include "ansi/sauce.h"

#include "ansi/cp437.h"

namespace vextil::ansi {

namespace {

// Cuts spaces and NULs at the end only; leading spaces stay, and a field of nothing but padding
// gives an empty string.
QString field(std::string_view record, std::size_t at, std::size_t size) {
    std::string_view bytes = record.substr(at, size);
    while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\0'))
        bytes.remove_suffix(1);
    QString out;
    for (const char c : bytes) {
        const char32_t u = cp437ToUnicode(std::uint8_t(c));
        out.append(QString::fromUcs4(&u, 1));
    }
    return out;
}

std::uint16_t word(std::string_view record, std::size_t at) {
    // Low byte first: 0x50 0x00 gives 80. The unsigned casts keep a byte of 0x80 or more from
    // being sign-extended.
    return std::uint16_t(std::uint8_t(record[at]) | (std::uint8_t(record[at + 1]) << 8));
}

void putField(std::string& out, const QString& text, std::size_t size) {
    std::string bytes;
    // Goes by code points, not UTF-16 units, since each becomes one byte. Longer text is cut, so
    // the fields after it keep their offsets.
    for (const char32_t c : text.toStdU32String()) {
        if (bytes.size() == size)
            break;
        bytes.push_back(char(unicodeToCp437(c).value_or('?')));
    }
    bytes.resize(size, ' ');
    out += bytes;
}

void putLittle(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

} // namespace

SauceSplit splitSauce(std::string_view file) {
    SauceSplit split;
    std::size_t end = file.size();
    if (file.size() >= kSauceSize && file.substr(file.size() - kSauceSize, 7) == "SAUCE00") {
        const std::string_view r = file.substr(file.size() - kSauceSize);
        Sauce s;
        s.title = field(r, 7, 35);
        s.author = field(r, 42, 20);
        s.group = field(r, 62, 20);
        s.date = field(r, 82, 8);
        s.dataType = std::uint8_t(r[94]);
        s.fileType = std::uint8_t(r[95]);
        s.width = word(r, 96);
        s.height = word(r, 98);
        s.iceColours = (std::uint8_t(r[105]) & 1) != 0;
        split.sauce = s;
        end = file.size() - kSauceSize;
        // The comment block: "COMNT" and 64 bytes a line, just before the record.
        const std::size_t comments = std::uint8_t(r[104]);
        // Two comment lines make 5 + 128 = 133 bytes. Without the marker at that place the count
        // is ignored.
        const std::size_t block = 5 + 64 * comments;
        if (comments > 0 && end >= block && file.substr(end - block, 5) == "COMNT")
            end -= block;
    }
    // Searched only in front of the record and comments, where a 0x1A can be plain data, such as a
    // width of 26.
    const std::size_t eof = file.substr(0, end).find('\x1a');
    split.art = file.substr(0, eof == std::string_view::npos ? end : eof);
    return split;
}

std::string sauceBytes(const Sauce& sauce, std::uint32_t artBytes) {
    std::string out = "SAUCE00";
    putField(out, sauce.title, 35);
    putField(out, sauce.author, 20);
    putField(out, sauce.group, 20);
    putField(out, sauce.date, 8);
    putLittle(out, artBytes, 4);
    out.push_back(char(sauce.dataType));
    out.push_back(char(sauce.fileType));
    putLittle(out, sauce.width, 2);
    putLittle(out, sauce.height, 2);
    putLittle(out, 0, 4); // TInfo3, TInfo4
    out.push_back('\0');  // no comment lines
    out.push_back(char(sauce.iceColours ? 1 : 0));
    out.append(22, '\0'); // TInfoS: no font named
    return out;
}

} // namespace vextil::ansi
