#include "recovery/recovery_offer.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace vextil::recovery {

QString recoveryQuestion(const RecoveryCopy& copy) {
    const QString name = copy.sourcePath.isEmpty() ? QStringLiteral("Untitled")
                                                   : QDir::toNativeSeparators(copy.sourcePath);
    return QStringLiteral("Recover the unsaved text of “%1” from %2?")
        .arg(name, QLocale().toString(copy.taken.toLocalTime(), QLocale::ShortFormat));
}

QString damagedCopyMessage(const std::vector<DamagedCopy>& damaged) {
    if (damaged.size() == 1) {
        const DamagedCopy& d = damaged.front();
        if (d.asideAs.isEmpty())
            return QStringLiteral("The recovery file %1 is damaged or cannot be read.").arg(d.path);
        return QStringLiteral("The recovery file %1 is damaged or cannot be read; it was set "
                              "aside as %2.")
            .arg(d.path, d.asideAs);
    }
    // All of them lie in the one state folder: the names are enough after it.
    QString text = QStringLiteral("%1 recovery files in %2 are damaged or cannot be read; each "
                                  "was set aside under its name followed by \".damaged-\" and "
                                  "the time:")
                       .arg(damaged.size())
                       .arg(QFileInfo(damaged.front().path).absolutePath());
    for (const DamagedCopy& d : damaged) {
        text += QLatin1Char('\n') + QFileInfo(d.path).fileName();
        if (d.asideAs.isEmpty())
            text += QStringLiteral(" (could not be set aside)");
    }
    return text;
}

RecoveryOffer offerLeftovers(std::vector<Leftover> leftovers, std::int64_t maxText,
                             const std::function<RecoveryChoice(const RecoveryCopy&)>& ask,
                             const std::function<void(const QString&)>& tell) {
    RecoveryOffer result;
    std::vector<DamagedCopy> damaged;
    for (Leftover& leftover : leftovers) {
        if (result.copy) {
            leftover.release();
            continue;
        }
        std::optional<RecoveryCopy> copy = leftover.read(maxText);
        if (!copy) {
            const QString path = leftover.path();
            damaged.push_back({path, leftover.setAside()});
            continue;
        }
        switch (ask(*copy)) {
        case RecoveryChoice::Recover:
            result.copy = std::move(copy);
            result.from = std::move(leftover);
            break;
        case RecoveryChoice::Discard:
            leftover.remove();
            break;
        case RecoveryChoice::Later:
            leftover.release();
            break;
        }
    }
    if (!damaged.empty())
        tell(damagedCopyMessage(damaged));
    return result;
}

} // namespace vextil::recovery
