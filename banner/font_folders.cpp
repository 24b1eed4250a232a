/*
 * Lists the banner fonts found in the user's folder and the system's. findFonts scans the user's
 * folder first and skips a name already found, so the order of the scans decides which file is
 * kept.
 */
#include "banner/font_folders.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>

namespace vextil::banner {

QString userFontFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/vextil32/fonts");
}

QStringList fontFolders() {
    return {QStringLiteral("/usr/share/figlet"), userFontFolder()};
}

std::vector<FontEntry> findFonts(const QStringList& systemFolders, const QString& userFolder) {
    std::vector<FontEntry> found;
    const auto scan = [&found](const QString& folder, bool own) {
        const QDir dir(folder);
        for (const QFileInfo& f :
             dir.entryInfoList({QStringLiteral("*.flf"), QStringLiteral("*.tlf")},
                               QDir::Files | QDir::Readable, QDir::Name)) {
            const QString name = f.completeBaseName();
            const auto same = [&](const FontEntry& e) { return e.name == name; };
            // Within a folder the .flf comes before the .tlf of the same name, so it is the one
            // kept.
            if (std::none_of(found.begin(), found.end(), same))
                found.push_back({name, f.absoluteFilePath(), own});
        }
    };
    scan(userFolder, true);
    for (const QString& folder : systemFolders)
        scan(folder, false);
    // Names are unique by now, so the order is fixed.
    std::sort(found.begin(), found.end(),
              [](const FontEntry& a, const FontEntry& b) { return a.name < b.name; });
    return found;
}

} // namespace vextil::banner
