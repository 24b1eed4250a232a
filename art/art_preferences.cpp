#include "art/art_preferences.h"

#include "files/careful_write.h"
#include "files/regular_file_read.h"
#include "files/settings_file.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QList>

namespace vextil::art {

namespace {

// The keys of the file's one section, [art], as QSettings wrote them before: files of earlier
// runs read the same. Read and written here rather than by QSettings, which would read a link to
// a pipe or a device at the path without bound.
constexpr const char* kSection = "[art]";
constexpr const char* kScheme = "colours";
constexpr const char* kGrid = "grid";
constexpr const char* kZoom = "zoom";
constexpr const char* kDark = "dark";
constexpr const char* kLight = "light";
// Far more than the three keys take.
constexpr std::int64_t kLargest = 16 * 1024;

void apply(ArtPreferences& prefs, const QByteArray& key, const QByteArray& value) {
    if (key == kScheme) {
        prefs.scheme = value == kDark ? cells::Scheme::Dark : cells::Scheme::Light;
    } else if (key == kGrid) {
        prefs.grid = value == "true";
    } else if (key == kZoom) {
        bool ok = false;
        const qreal zoom = value.toDouble(&ok);
        prefs.zoom = ok && zoom > 0 ? zoom : 1.0;
    }
}

} // namespace

QString preferencesPathBeside(const QString& settingsPath) {
    return files::fileBesideSettings(settingsPath, QStringLiteral("vextil-art.ini"));
}

ArtPreferences loadPreferences(const QString& path) {
    ArtPreferences prefs;
    const std::optional<std::string> bytes = files::readRegularFile(path, kLargest);
    if (!bytes)
        return prefs;
    bool inSection = false;
    for (const QByteArray& raw : QByteArray::fromStdString(*bytes).split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inSection = line == kSection;
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (inSection && eq > 0)
            apply(prefs, line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return prefs;
}

void savePreferences(const QString& path, const ArtPreferences& prefs) {
    if (path.isEmpty())
        return;
    QByteArray text = QByteArray(kSection) + '\n';
    text +=
        QByteArray(kScheme) + '=' + (prefs.scheme == cells::Scheme::Dark ? kDark : kLight) + '\n';
    text += QByteArray(kGrid) + '=' + (prefs.grid ? "true" : "false") + '\n';
    text += QByteArray(kZoom) + '=' + QByteArray::number(prefs.zoom, 'g', 17) + '\n';
    QDir().mkpath(QFileInfo(path).absolutePath());
    files::writeFileCarefully(path, std::string_view(text.constData(), std::size_t(text.size())));
}

} // namespace vextil::art
