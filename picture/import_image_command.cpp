/*
 * Brings a picture file into the editor as lines of art. The menu item leads to run(), which asks
 * for a path; importFile() reads the picture and runs the dialog modally with limits taken from
 * the settings and the open document. The accepted art goes either to the openAsNew_ callback or
 * through insertArtLines() into the buffer.
 */
#include "picture/import_image_command.h"

#include "editor/editor_buffer.h"
#include "files/settings_record.h"
#include "irc/message_limit.h"
#include "picture/art_text.h"
#include "picture/import_image_dialog.h"
#include "picture/picture_file.h"
#include "play/names.h"
#include "ui/art_font.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace vextil::picture {

bool insertArtLines(editor::EditorBuffer& buffer, const std::vector<std::string>& lines) {
    const std::string_view lineBreak = buffer.format().breakBytes();
    const std::int64_t caret = buffer.selStart();
    const int line = buffer.lineOfByte(caret);
    const std::int64_t start = buffer.lineStartByte(line);
    const std::int64_t end = start + buffer.lineLength(line);
    std::string snippet;
    if (caret > start)
        snippet += lineBreak;
    snippet += joinLines(lines, lineBreak);
    // On an empty line start and end are equal, so the second test adds the break that keeps the
    // empty line below the art. With "abc" and the caret after "a", both breaks are added; with it
    // after "c", only the first is.
    if (caret < end || caret == start)
        snippet += lineBreak;
    buffer.setSelStart(caret);
    return buffer.insertAtSelection(snippet);
}

ImportImageCommand::ImportImageCommand(QWidget* window, editor::EditorBuffer& buffer,
                                       const files::SettingsRecord& settings, OpenAsNew openAsNew)
    : window_(window)
    , buffer_(buffer)
    , settings_(settings)
    , openAsNew_(std::move(openAsNew)) {}

void ImportImageCommand::addTo(QMenu* menu, QAction* before, const char* name) {
    auto* item = new QAction(QStringLiteral("Import Image…"), menu);
    item->setObjectName(QLatin1String(name));
    QObject::connect(item, &QAction::triggered, window_, [this] { run(); });
    menu->insertAction(before, item);
}

void ImportImageCommand::run() {
    ui::FileRequest request;
    request.mode = ui::FileMode::Open;
    request.filters = {pictureFilter(), QStringLiteral("All Files (*)")};
    request.selectedFilter = request.filters.front();
    if (const auto path = ui::dialogs().fileName(window_, request))
        importFile(*path);
}

void ImportImageCommand::importFile(const QString& path) {
    const PictureRead read = readPicture(path);
    if (!read.ok()) {
        ui::inform(window_, read.error, ui::Icon::Exclamation);
        return;
    }
    ImportSetting setting;
    setting.limit =
        irc::playbackLimit(play::trimmed(settings_.myNick), play::trimmed(settings_.channel));
    setting.cp1252Document = buffer_.format().encoding == text::Encoding::Cp1252;
    setting.font = ui::artFont();
    ImportImageDialog dialog(read.image, QFileInfo(path).fileName(), setting, window_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A change made just before OK may still be waiting on the dialog's zero timer, so the art is
    // made again from the final choices before it is taken.
    dialog.refresh();
    const ImportedArt& art = dialog.art();
    if (dialog.asNewDocument()) {
        const CellKind kind = dialog.choices().convert.cells;
        text::DocumentFormat format;
        // Whole cells are coloured spaces and fit Windows-1252; the block characters of the other
        // kinds need UTF-8.
        format.encoding = kind == CellKind::Whole ? text::Encoding::Cp1252 : text::Encoding::Utf8;
        openAsNew_(joinLines(art.lines, format.breakBytes()), format);
        return;
    }
    insertArtLines(buffer_, art.lines);
}

} // namespace vextil::picture
