#pragma once

#include "ansi/scene_art.h"
#include "ansi/scene_colours.h"
#include "irc/cell.h"

#include <QString>

#include <string>
#include <string_view>
#include <vector>

// ANSI art as IRC art: each glyph becomes its Unicode character, each colour the IRC colour that
// looks most like it, and each row the shortest line of codes that shows those cells.
namespace vextil::ansi {

// The cells of a row, a place nothing was written to as a space in the scene's grey on black.
irc::Row ircRow(const SceneRow& row, IrcColours colours);

struct SceneImport {
    QString error;    // why nothing was imported; empty on success
    std::string text; // UTF-8, the rows parted by `lineBreak`
    std::vector<irc::Row> rows;
    std::optional<Sauce> sauce;
    int width = 80;
    bool ok() const { return error.isEmpty(); }
};

// The whole import of a file's bytes, refused (with the reason) when the file or the text it
// makes is larger than a document holds, or the art cannot be read.
SceneImport importScene(std::string_view file, IrcColours colours, std::string_view lineBreak);

// The refusal of a file larger than a document holds (one that is not read at all).
QString fileTooLarge(std::int64_t bytes);

// What the import shows of the record: "“Title” by Author of Group", parts left out when empty;
// empty without a record or with an empty one.
QString sauceCredit(const std::optional<Sauce>& sauce);

} // namespace vextil::ansi
