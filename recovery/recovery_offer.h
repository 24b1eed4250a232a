#pragma once

#include "recovery/recovery_copy.h"
#include "recovery/recovery_folder.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vextil::recovery {

enum class RecoveryChoice { Recover, Discard, Later };

// "Recover the unsaved text of “<document>” from <date, time>?", the time in the user's
// locale; the document is its file's path, or "Untitled" for one never saved.
QString recoveryQuestion(const RecoveryCopy& copy);
// A recovery file that could not be read, and where it was set aside (empty when it could not
// even be moved).
struct DamagedCopy {
    QString path;
    QString asideAs;
};
// What the user is told, in one message, about all the recovery files that could not be read.
QString damagedCopyMessage(const std::vector<DamagedCopy>& damaged);

// Goes through the leftovers, newest first: a damaged or unreadable one is set aside, and all
// of them are told about at the end in one message; a good one is offered with ask(). Discard
// removes it, Later keeps it for the next start. The first one recovered ends the offers (the
// editor holds one document; the rest stay for the next start) and is returned still held, for the
// caller to remove once the text is safe in its own copy.
struct RecoveryOffer {
    std::optional<RecoveryCopy> copy;
    std::optional<Leftover> from;
};
RecoveryOffer offerLeftovers(std::vector<Leftover> leftovers, std::int64_t maxText,
                             const std::function<RecoveryChoice(const RecoveryCopy&)>& ask,
                             const std::function<void(const QString&)>& tell);

} // namespace vextil::recovery
