#include "recovery/recovery_offer.h"

#include <QDir>
#include <QLocale>

namespace vextil {

QString recoveryQuestion(const RecoveryCopy& copy) {
    const QString name = copy.sourcePath.isEmpty() ? QStringLiteral("Untitled")
                                                   : QDir::toNativeSeparators(copy.sourcePath);
    return QStringLiteral("Recover the unsaved text of “%1” from %2?")
        .arg(name, QLocale().toString(copy.taken.toLocalTime(), QLocale::ShortFormat));
}

QString damagedCopyMessage(const QString& path, const QString& asideAs) {
    if (asideAs.isEmpty())
        return QStringLiteral("The recovery file %1 is damaged or cannot be read.").arg(path);
    return QStringLiteral("The recovery file %1 is damaged or cannot be read; it was set aside "
                          "as %2.")
        .arg(path, asideAs);
}

RecoveryOffer offerLeftovers(std::vector<Leftover> leftovers, std::int64_t maxText,
                             const std::function<RecoveryChoice(const RecoveryCopy&)>& ask,
                             const std::function<void(const QString&)>& tell) {
    RecoveryOffer result;
    for (Leftover& leftover : leftovers) {
        if (result.copy) {
            leftover.release();
            continue;
        }
        std::optional<RecoveryCopy> copy = leftover.read(maxText);
        if (!copy) {
            const QString path = leftover.path();
            tell(damagedCopyMessage(path, leftover.setAside()));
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
    return result;
}

} // namespace vextil
