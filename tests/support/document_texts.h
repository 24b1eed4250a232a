#pragma once

#include <QString>
#include <QStringList>

namespace vextil::testing {

// What the editor says when a document cannot be opened.
inline QString openFailedText() {
    return QStringLiteral("Vextil-Edit has about a 32KB file size limit!");
}

// What the editor says when a document cannot be saved.
inline QString saveFailedText() {
    return QStringLiteral("Error occurred while trying to close file, please retry.");
}

// The file types the open and save dialogs offer, in order.
inline QStringList documentFilters() {
    return {QStringLiteral("All Files (*.*)"), QStringLiteral("Text Files (*.txt)"),
            QStringLiteral("Batch Files (*.bat)")};
}

} // namespace vextil::testing
