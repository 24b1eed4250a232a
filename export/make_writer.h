#pragma once

#include "export/export_format.h"
#include "export/export_writer.h"
#include "export/scene_ansi_writer.h"

#include <QFont>
#include <QString>

#include <memory>

namespace vextil::exporting {

// The writer for the format, drawing with the art window's renderer where it draws. The art
// window's commands and the command line both take their writers from here.
std::unique_ptr<ExportWriter> makeWriter(ExportFormat format, const ExportChoices& choices,
                                         const QFont& font, const QString& title = {},
                                         const SceneChoices& scene = {});

} // namespace vextil::exporting
