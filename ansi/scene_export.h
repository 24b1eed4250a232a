#pragma once

#include "ansi/sauce.h"
#include "ansi/scene_colours.h"
#include "irc/cell.h"

#include <QString>
#include <QStringList>

#include <string>

// IRC art as ANSI art for the scene: CP437 glyphs in the sixteen colours, iCE colours where a
// background is bright, and a SAUCE record with the width. What the format cannot hold is
// named, never dropped or changed.
namespace vextil::ansi {

class SceneWriter {
public:
    // `colours` is the import's choice: a colour is held by the scene colour that imports as it.
    explicit SceneWriter(IrcColours colours);

    // The next line's cells (reverse is taken as the colours it shows).
    void addRow(const irc::Row& row);

    // Everything that could not be held, one entry a kind ("“€”", "colour 52", "bold"), each
    // with where it first stands ("line 3, column 5"), in the order met.
    const QStringList& unheld() const { return unheld_; }

    // The file: the art, 0x1A and the record (its title, author and group from `sauce`; width,
    // lines and iCE flag from the art). Empty when something could not be held.
    std::string finish(Sauce sauce);

private:
    struct Pen {
        int fg = 7, bg = 0;
    };
    void note(const QString& what, int column);
    void writePen(const Pen& pen);

    IrcColours colours_;
    std::vector<std::string> rows_;
    std::vector<int> rowWidths_;
    Pen pen_;
    bool ice_ = false;
    QStringList unheld_;
    QStringList seen_;
};

// Why an export is refused: "ANSI for the scene cannot hold …", eight entries at most and how
// many more.
QString unheldMessage(const QStringList& unheld);

} // namespace vextil::ansi
