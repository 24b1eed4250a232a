#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Where banner fonts are found: the system's folder (Debian's figlet and toilet packages put
// theirs in /usr/share/figlet) and a folder of the user's own.
namespace vextil::banner {

struct FontEntry {
    QString name; // the file name without .flf or .tlf
    QString path;
    bool own = false; // from the user's folder
};

// $XDG_DATA_HOME/vextil32/fonts (or the platform's own place for such data).
QString userFontFolder();
// The system's folders, then the user's.
QStringList fontFolders();

// The .flf and .tlf files of the folders, sorted by name; the user's first where two share a
// name (the system's is then left out).
std::vector<FontEntry> findFonts(const QStringList& systemFolders, const QString& userFolder);

} // namespace vextil::banner
