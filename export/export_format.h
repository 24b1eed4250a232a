#pragma once

#include "art/scheme.h"

#include <QString>
#include <QStringList>

namespace vextil::exporting {

// Ansi: UTF-8 for terminals; Scene: CP437 .ans for the ANSI scene's viewers.
enum class ExportFormat { Png, Html, Ansi, Scene };

// What the user picks before an export: the zoom and the default colours (a picture and a
// page; terminal text keeps the terminal's own).
struct ExportChoices {
    int zoom = 1; // 1 or 2
    art::Scheme scheme = art::Scheme::Light;
    friend bool operator==(const ExportChoices&, const ExportChoices&) = default;
};

// "PNG", "HTML", "ANSI", "ANSI for the scene".
QString formatName(ExportFormat format);
// The file name ending the format writes, without the dot.
QString formatSuffix(ExportFormat format);
// The file dialog's filters for the format, its own first.
QStringList formatFilters(ExportFormat format);
// The file name an export of the document is offered: the document's own with the format's
// ending, or nothing.
QString offeredPath(const QString& documentPath, ExportFormat format);
// Whether the format has choices to make before the file is asked for.
bool hasChoices(ExportFormat format);

} // namespace vextil::exporting
