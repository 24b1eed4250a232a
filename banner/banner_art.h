#pragma once

#include "banner/fig_font.h"
#include "irc/cell.h"
#include "text/document_format.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// A banner as IRC art: the rows a font sets, coloured, and written as the shortest codes.
namespace vextil::banner {

enum class Paint {
    One,     // every character in the first colour
    Across,  // from the first colour at the left to the last at the right
    Down,    // from the first colour at the top to the last at the bottom
    Rainbow, // the hues of the rainbow from left to right
    Plain,   // no colour codes
};

struct BannerColours {
    Paint paint = Paint::One;
    int first = 4; // IRC colour numbers
    int last = 12;
    friend bool operator==(const BannerColours&, const BannerColours&) = default;
};

// The rows as cells: characters that are not spaces in their colour (a gradient's steps are the
// IRC colours nearest the blend, among all 99), spaces in none. Spaces at the end of a row are
// left out.
std::vector<irc::Row> colourRows(const std::vector<std::u32string>& rows,
                                 const BannerColours& colours);

struct BannerBytes {
    std::string bytes; // the rows parted by the line break, no break after the last
    QString error;     // why the banner cannot go into the document
};

// The document bytes of the banner in the document's encoding; a Windows-1252 document is
// refused when the font's characters are not all in it.
BannerBytes bannerBytes(const std::vector<irc::Row>& rows, text::DocumentFormat format);

} // namespace vextil::banner
