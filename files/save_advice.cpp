/*
 * Turns the outcome of a save into one piece of advice for the user, chosen by which fields are
 * filled. A kept backup is named first; failing that, a backup folder means the copy could not be
 * made, and an outcome with neither gives an empty string.
 */
#include "files/save_advice.h"

#include <QDir>
#include <QLocale>

namespace vextil::files {

QString saveAdvice(const WriteOutcome& outcome) {
    if (!outcome.keptBackup.isEmpty())
        return QStringLiteral("The earlier text of the file is kept in %1")
            .arg(QDir::toNativeSeparators(outcome.keptBackup));
    if (outcome.backupFolder.isEmpty())
        return {};
    const QString folder = QDir::toNativeSeparators(outcome.backupFolder);
    // The two-argument arg() fills both markers in one pass, so a "%2" inside the folder's name is
    // not replaced. The size is raised to at least 1, as advice to free 0 bytes would make no
    // sense.
    if (outcome.backupNoRoom)
        return QStringLiteral("This file is saved in place, which first keeps a copy of its "
                              "earlier text in %1, and there is no room for that copy: free %2 "
                              "on the disk that holds %1, then save again.")
            .arg(folder, QLocale().formattedDataSize(std::max<qint64>(outcome.backupBytes, 1)));
    return QStringLiteral("This file is saved in place, which first keeps a copy of its earlier "
                          "text in %1, and that copy could not be made there (%2): make %1 a "
                          "folder you may write in, then save again.")
        .arg(folder, outcome.error);
}

} // namespace vextil::files
