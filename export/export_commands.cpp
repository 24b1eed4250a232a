/*
 * Carries an export command from its questions to its result. exportArt asks for the choices if
 * the format has any, then for a path, builds the writer and runs the exporter under a progress
 * dialog. Stopping at either question returns nothing, while a cancel during the export comes back
 * through the exporter's result.
 */
#include "export/export_commands.h"

#include "export/export_dialog.h"
#include "ui/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

#include <climits>

namespace vextil::exporting {

namespace {

// A name typed without an ending gets the format's.
QString withSuffix(const QString& path, ExportFormat format) {
    // Only the file name is searched, so a dot in a folder's name does not count. For PNG "logo"
    // becomes "logo.png", but "logo.v2" stays as typed.
    if (!QFileInfo(path).fileName().contains(QLatin1Char('.')))
        return path + QLatin1Char('.') + formatSuffix(format);
    return path;
}

std::optional<QString> askPath(QWidget* parent, ExportFormat format, const QString& offered) {
    ui::FileRequest request;
    request.mode = ui::FileMode::Save;
    request.filters = formatFilters(format);
    request.selectedFilter = request.filters.constFirst();
    request.initialPath = offered;
    const std::optional<QString> chosen = ui::dialogs().fileName(parent, request);
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    // The ending is added before the existence test, so the overwrite question is about the file
    // that will really be written.
    const QString path = withSuffix(*chosen, format);
    const QFileInfo target(path);
    // A dangling link is asked about too: the export creates the file it points to.
    if ((target.exists() || target.isSymLink()) && !ui::confirmOverwrite(parent))
        return std::nullopt;
    return path;
}

} // namespace

ExportResult runWithProgress(QWidget* parent, Exporter& exporter, ExportFormat format,
                             const QString& path) {
    QProgressDialog progress(QStringLiteral("Exporting %1…").arg(formatName(format)),
                             QStringLiteral("Cancel"), 0, 1, parent);
    progress.setWindowTitle(QStringLiteral("Export %1").arg(formatName(format)));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // With these left on, reaching the maximum would reset and hide the dialog while the exporter
    // may still be at work.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setValue(0);
    exporter.setProgress([&](std::size_t done, std::size_t total) {
        // Counts are cut to what the dialog's int can hold, and the maximum is at least 1 because
        // a range of 0 to 0 would show a busy indicator.
        const auto clamp = [](std::size_t n) { return int(std::min<std::size_t>(n, INT_MAX)); };
        progress.setMaximum(std::max(1, clamp(total)));
        // For a modal dialog setValue also processes events, which lets a click on Cancel be seen
        // by the test that follows.
        progress.setValue(clamp(done));
        if (progress.wasCanceled())
            exporter.cancel();
    });
    const ExportResult result = exporter.exportTo(path);
    // The callback refers to the local dialog, so it is removed before the dialog goes away and
    // the caller's exporter outlives it.
    exporter.setProgress({});
    return result;
}

std::optional<ExportResult> exportArt(QWidget* parent, ExportFormat format,
                                      const ArtToExport& art) {
    ExportChoices choices;
    choices.scheme = art.scheme;
    if (hasChoices(format)) {
        const std::optional<ExportChoices> chosen = askChoices(parent, format, choices);
        if (!chosen)
            return std::nullopt;
        choices = *chosen;
    }
    const std::optional<QString> path =
        askPath(parent, format, offeredPath(art.documentPath, format));
    if (!path || !art.lines)
        return std::nullopt;
    // The page is named after the document, or else after itself.
    const QString title =
        QFileInfo(art.documentPath.isEmpty() ? *path : art.documentPath).completeBaseName();
    const std::unique_ptr<ExportWriter> writer =
        makeWriter(format, choices, art.font, title, art.scene);
    Exporter exporter(*writer, *art.lines);
    ExportResult result = runWithProgress(parent, exporter, format, *path);
    // Only a failure is reported here; any other outcome is returned without a message.
    if (result.status == ExportResult::Status::Failed)
        ui::inform(parent, result.message, ui::Icon::Exclamation);
    return result;
}

} // namespace vextil::exporting
