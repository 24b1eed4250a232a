/*
 * Imports a scene file as the whole text of a document and keeps, for each document, the colour
 * choice and the SAUCE record that came with the art. The dialog leads to importFile, which reads
 * the bytes, has importScene convert them and only then touches the buffer, so a failure leaves
 * the document as it was. Menus built by addItems follow the colour choice through coloursChanged.
 */
#include "ansi/scene_file_commands.h"

#include "ansi/scene_import.h"
#include "document/capacity.h"
#include "editor/editor_buffer.h"
#include "ui/dialogs.h"

#include <QActionGroup>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

namespace vextil::ansi {

namespace {

const QStringList& sceneFilters() {
    static const QStringList filters = {
        QStringLiteral("ANSI Art (*.ans *.asc *.nfo *.diz)"),
        QStringLiteral("All Files (*)"),
    };
    return filters;
}

QString readFailure(const QString& path) {
    return QStringLiteral("%1 could not be read: nothing was imported.")
        .arg(QFileInfo(path).fileName());
}

} // namespace

// The document is the QObject parent and deletes this object, so it must be made with new, as of()
// does. The object name set here is what of() searches for.
SceneFileCommands::SceneFileCommands(editor::EditorBuffer& buffer)
    : QObject(&buffer.document())
    , buffer_(buffer) {
    setObjectName(QStringLiteral("sceneFileCommands"));
    connect(&buffer.document(), &document::Document::changed, this,
            [this](const textbuf::Change& c) {
                documentChanged(static_cast<int>(c.firstLine), static_cast<int>(c.linesRemoved),
                                static_cast<int>(c.linesAdded));
            });
}

SceneFileCommands& SceneFileCommands::of(editor::EditorBuffer& buffer) {
    auto* found = buffer.document().findChild<SceneFileCommands*>(
        QStringLiteral("sceneFileCommands"), Qt::FindDirectChildrenOnly);
    return found ? *found : *new SceneFileCommands(buffer);
}

void SceneFileCommands::setColours(IrcColours colours) {
    if (colours == colours_)
        return;
    colours_ = colours;
    Q_EMIT coloursChanged();
}

// A document replaced whole (New, Open) is no longer the imported art.
void SceneFileCommands::documentChanged(int firstLine, int linesRemoved, int linesAdded) {
    // The line count before the change, worked back from the count after it: 50 lines replaced by
    // 1 gives 1 - 1 + 50 = 50, equal to linesRemoved, so the record goes. With a single line
    // before, the record is kept, since an edit of that line could give the same numbers.
    const int before = buffer_.lineCount() - linesAdded + linesRemoved;
    if (!importing_ && firstLine == 0 && linesRemoved == before && before > 1)
        kept_.reset();
}

bool SceneFileCommands::importThroughDialog(QWidget* parent) {
    ui::FileRequest request;
    request.mode = ui::FileMode::Open;
    request.filters = sceneFilters();
    request.selectedFilter = sceneFilters().constFirst();
    const std::optional<QString> path = ui::dialogs().fileName(parent, request);
    // Cancelling is not a failure, so no message is shown.
    if (!path || path->isEmpty())
        return false;
    return importFile(parent, *path);
}

bool SceneFileCommands::importFile(QWidget* parent, const QString& path) {
    // Shows the reason and returns false, so that each early exit below is a single return.
    const auto fail = [parent](const QString& why) {
        ui::inform(parent, why, ui::Icon::Exclamation, QStringLiteral("Import ANSI"));
        return false;
    };
    QFile file(path);
    // Larger than a document holds: not read at all.
    if (file.size() > document::capacity::kDocumentBytes)
        return fail(fileTooLarge(file.size()));
    if (!file.open(QIODevice::ReadOnly))
        return fail(readFailure(path));
    const QByteArray bytes = file.readAll();
    // readAll gives back what it got even when reading fails part way; only error() tells that the
    // bytes are incomplete.
    if (file.error() != QFileDevice::NoError)
        return fail(readFailure(path));
    // The rest of the document's format stays. importScene joins the rows with this format's own
    // line breaks, and its text is UTF-8.
    text::DocumentFormat format = buffer_.format();
    format.encoding = text::Encoding::Utf8;
    const SceneImport result =
        importScene(std::string_view(bytes.constData(), std::size_t(bytes.size())), colours_,
                    format.breakBytes());
    if (!result.ok())
        return fail(result.error);
    // Keeps documentChanged from taking this replacement for a New or Open.
    importing_ = true;
    buffer_.replaceText(result.text, format);
    importing_ = false;
    // Set before the signal, so that its receivers find the new record in kept(). A file without a
    // record clears the one from an earlier import.
    kept_ = result.sauce;
    Q_EMIT imported(path);
    const QString credit = sauceCredit(result.sauce);
    if (!credit.isEmpty())
        ui::inform(parent, credit, ui::Icon::Information, QStringLiteral("Import ANSI"));
    return true;
}

void SceneFileCommands::addItems(QMenu* menu, QWidget* window, QAction* before) {
    auto* import = new QAction(QStringLiteral("Import ANSI…"), menu);
    import->setObjectName(QStringLiteral("importAnsi"));
    connect(import, &QAction::triggered, window, [this, window] { importThroughDialog(window); });
    // With `before` null, the action goes to the end of the menu, as the submenu does below.
    menu->insertAction(before, import);

    auto* choice = new QMenu(QStringLiteral("ANSI Colours"), menu);
    choice->setObjectName(QStringLiteral("ansiColours"));
    auto* group = new QActionGroup(choice);
    const auto add = [&](const QString& text, const char* name, IrcColours colours) {
        QAction* a = choice->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        a->setChecked(colours_ == colours);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, colours] { setColours(colours); });
        // Each menu has its own actions, so a choice made in one reaches the others through this
        // signal. setChecked does not emit triggered, so nothing loops.
        connect(this, &SceneFileCommands::coloursChanged, a,
                [this, a, colours] { a->setChecked(colours_ == colours); });
    };
    add(QStringLiteral("16 Classic Colours"), "ansiColours16", IrcColours::Classic);
    add(QStringLiteral("All 99 Colours"), "ansiColours99", IrcColours::All);
    choice->menuAction()->setObjectName(QStringLiteral("ansiColoursMenu"));
    menu->insertMenu(before, choice);
}

} // namespace vextil::ansi
