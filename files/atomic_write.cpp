#include "files/atomic_write.h"

#include <QSaveFile>

namespace vextil {

bool writeFileAtomically(const QString& path, std::string_view bytes, QString* error) {
    QSaveFile file(path);
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size)
        return fail(file.errorString());
    // A small write sits in Qt's buffer until commit(), which can then report success for a
    // file that the full disk left empty: push it to the system first and check.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace vextil
