/*
 * Holds what differs between export formats in names, endings, file filters and choices, and
 * derives the offered path from the document's. The switches have no default, so a compiler can
 * point out a format that lacks a case.
 */
#include "export/export_format.h"

#include <QDir>
#include <QFileInfo>

namespace vextil::exporting {

QString formatName(ExportFormat format) {
    switch (format) {
    case ExportFormat::Png:
        return QStringLiteral("PNG");
    case ExportFormat::Html:
        return QStringLiteral("HTML");
    case ExportFormat::Ansi:
        return QStringLiteral("ANSI");
    case ExportFormat::Scene:
        return QStringLiteral("ANSI for the scene");
    }
    return {};
}

QString formatSuffix(ExportFormat format) {
    switch (format) {
    case ExportFormat::Png:
        return QStringLiteral("png");
    case ExportFormat::Html:
        return QStringLiteral("html");
    case ExportFormat::Ansi:
    case ExportFormat::Scene:
        return QStringLiteral("ans");
    }
    return {};
}

// The format's own filter must come first, because askPath preselects the first entry and needs
// the list not to be empty.
QStringList formatFilters(ExportFormat format) {
    const QString all = QStringLiteral("All Files (*)");
    switch (format) {
    case ExportFormat::Png:
        return {QStringLiteral("PNG Images (*.png)"), all};
    case ExportFormat::Html:
        return {QStringLiteral("Web Pages (*.html *.htm)"), all};
    case ExportFormat::Ansi:
        return {QStringLiteral("ANSI Text (*.ans *.txt)"), all};
    case ExportFormat::Scene:
        return {QStringLiteral("ANSI Art (*.ans)"), all};
    }
    return {all};
}

// A new format gets the choices dialog unless it is excluded here.
bool hasChoices(ExportFormat format) {
    return format != ExportFormat::Ansi && format != ExportFormat::Scene;
}

QString offeredPath(const QString& documentPath, ExportFormat format) {
    if (documentPath.isEmpty())
        return {};
    const QFileInfo doc(documentPath);
    // Only the last ending is replaced: "logo.v2.txt" is offered as "logo.v2.png" in the same
    // folder.
    return doc.dir().filePath(doc.completeBaseName() + QLatin1Char('.') + formatSuffix(format));
}

} // namespace vextil::exporting
