#pragma once

#include "export/export_format.h"
#include "export/exporter.h"
#include "export/line_source.h"
#include "export/make_writer.h"
#include "export/scene_ansi_writer.h"

#include <QFont>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

// The art window's "Export …" commands: choices, a file name, the export under a progress
// dialog, and a message when it fails.
namespace vextil::exporting {

struct ArtToExport {
    const LineSource* lines = nullptr;
    QFont font;                              // the art font at zoom 1
    art::Scheme scheme = art::Scheme::Light; // the window's default colours, offered first
    QString documentPath;                    // the document's file, if it has one
    SceneChoices scene;                      // for the scene's .ans
};

// Runs the export, showing a progress dialog with a Cancel button when it takes a while.
ExportResult runWithProgress(QWidget* parent, Exporter& exporter, ExportFormat format,
                             const QString& path);

// The whole command. Nothing when the user stopped before an export began; otherwise the
// result, a failure already told to the user.
std::optional<ExportResult> exportArt(QWidget* parent, ExportFormat format, const ArtToExport& art);

} // namespace vextil::exporting
