/*
 * Converts the bytes of a scene file into IRC cells and the UTF-8 text that shows them.
 * importScene checks the size, lets readScene draw the art into a grid, then takes the grid row by
 * row through ircRow and irc::writeLine. The first failure ends the work with `error` set and no
 * text or rows.
 */
#include "ansi/scene_import.h"

#include "ansi/cp437.h"
#include "document/capacity.h"
#include "irc/write_line.h"

#include <QStringList>

namespace vextil::ansi {

namespace {

irc::Colour ircColour(const SceneColour& c, const std::array<int, kSceneColours>& map,
                      IrcColours colours) {
    // The sixteen come from the ready map; only a colour of its own needs a search of the palette.
    if (c.index >= 0)
        return irc::Colour::index(map[std::size_t(c.index)]);
    return irc::Colour::index(nearestIrcColour(c.rgb, colours));
}

QString tooLarge(std::int64_t bytes, const char* what) {
    return QStringLiteral("%1 %L2 bytes; Vextil-Edit holds at most 8 MB (8,388,608 bytes): "
                          "nothing was imported.")
        .arg(QLatin1String(what))
        .arg(qlonglong(bytes));
}

} // namespace

irc::Row ircRow(const SceneRow& row, IrcColours colours) {
    const std::array<int, kSceneColours> map = sceneToIrc(colours);
    irc::Row out;
    out.reserve(row.size());
    for (const SceneCell& c : row) {
        irc::Cell cell;
        cell.ch = cp437ToUnicode(c.glyph);
        cell.fg = ircColour(c.fg, map, colours);
        cell.bg = ircColour(c.bg, map, colours);
        out.push_back(cell);
    }
    return out;
}

SceneImport importScene(std::string_view file, IrcColours colours, std::string_view lineBreak) {
    SceneImport result;
    if (std::int64_t(file.size()) > document::capacity::kDocumentBytes) {
        result.error = fileTooLarge(std::int64_t(file.size()));
        return result;
    }
    SceneRead read = readScene(file);
    if (!read.ok()) {
        result.error = read.error;
        return result;
    }
    // Filled in before the rows, so both stay set even when the text turns out too large.
    result.sauce = read.art.sauce;
    result.width = read.art.width;
    for (const SceneRow& row : read.art.rows) {
        // Asks for rows, not text, as an empty first row may leave the text empty. It must come
        // before push_back: three rows then get two breaks, with none at the end.
        if (!result.rows.empty())
            result.text += lineBreak;
        result.rows.push_back(ircRow(row, colours));
        result.text += irc::writeLine(result.rows.back(), irc::Target::Utf8);
        // Checked after each row, so the text passes the limit by one row at most before the work
        // stops.
        if (std::int64_t(result.text.size()) > document::capacity::kDocumentBytes) {
            result.error = tooLarge(std::int64_t(result.text.size()), "The art makes more than");
            result.text.clear();
            result.rows.clear();
            return result;
        }
    }
    return result;
}

QString fileTooLarge(std::int64_t bytes) {
    return tooLarge(bytes, "The file is");
}

QString sauceCredit(const std::optional<Sauce>& sauce) {
    if (!sauce)
        return {};
    // Empty parts leave no gap: without a title, author A and group B give “by A of B”.
    QStringList parts;
    if (!sauce->title.isEmpty())
        parts << QStringLiteral("“%1”").arg(sauce->title);
    if (!sauce->author.isEmpty())
        parts << QStringLiteral("by %1").arg(sauce->author);
    if (!sauce->group.isEmpty())
        parts << QStringLiteral("of %1").arg(sauce->group);
    return parts.join(QLatin1Char(' '));
}

} // namespace vextil::ansi
