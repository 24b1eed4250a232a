/*
 * Builds the line-end, encoding and blocks menus, keeps them in step with the open document and
 * carries out their commands. A conversion works out the new bytes first, holds their size to the
 * capacity, and only then replaces text and format together in buffer_, so a refusal leaves the
 * document as it was. Reopening keeps the bytes and changes only the encoding they are read in.
 * newEncoding_ stands apart: it applies to new documents, not to the open one. Both build methods
 * must have run before refreshFormatMenus(), which uses the menus and actions they create.
 */
#include "app/app_context.h"
#include "app/editor_window.h"

#include "document/capacity.h"
#include "editor/menu_catalogue.h"
#include "files/format_preference.h"
#include "text/format_conversion.h"
#include "text/utf8.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace vextil::app {

namespace {

// The object name is the key by which refreshFormatMenus() finds an action again, so a name
// changed in a table below must be changed there too.
QAction* addCommand(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

} // namespace

// Only the encoding is a choice; a new document starts with CR LF. newEncoding_ holds the stored
// choice once buildFormatMenus() has read it.
text::DocumentFormat EditorWindow::newDocumentFormat() const {
    return text::DocumentFormat{newEncoding_, text::LineBreak::CrLf};
}

void EditorWindow::buildFormatMenus(QMenu* file) {
    newEncoding_ = files::readNewDocumentEncoding(files::formatPreferencePath(ctx_.settingsPath));

    lineEndsMenu_ = file->addMenu(QStringLiteral("&Line Ends"));
    lineEndsMenu_->setObjectName(QStringLiteral("lineEnds"));
    lineEndsMenu_->menuAction()->setObjectName(QStringLiteral("lineEndsMenu"));
    // The group is exclusive, so a click moves the tick at once, even if the conversion is then
    // refused; refreshFormatMenus() puts it right the next time the menu opens. Clicking the entry
    // already ticked still triggers, and lineEnds_Click() returns early.
    auto* group = new QActionGroup(lineEndsMenu_);
    const struct {
        const char* name;
        QString caption;
        text::LineBreak lineBreak;
    } ends[] = {{"lineEndsCrLf", QStringLiteral("CR LF (Windows, IRC)"), text::LineBreak::CrLf},
                {"lineEndsLf", QStringLiteral("LF (Linux, most art tools)"), text::LineBreak::Lf}};
    for (const auto& e : ends) {
        QAction* a = addCommand(lineEndsMenu_, e.name, e.caption);
        a->setCheckable(true);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, lb = e.lineBreak] { lineEnds_Click(lb); });
    }

    encodingMenu_ = file->addMenu(QStringLiteral("&Encoding"));
    encodingMenu_->setObjectName(QStringLiteral("encoding"));
    encodingMenu_->menuAction()->setObjectName(QStringLiteral("encodingMenu"));
    const struct {
        const char* name;
        QString caption;
        void (EditorWindow::*run)(text::Encoding);
        text::Encoding encoding;
    } items[] = {
        {"reopen1252", QStringLiteral("Reopen as Windows-1252"), &EditorWindow::reopen_Click,
         text::Encoding::Cp1252},
        {"reopenUtf8", QStringLiteral("Reopen as UTF-8"), &EditorWindow::reopen_Click,
         text::Encoding::Utf8},
        {"toUtf8", QStringLiteral("Convert to UTF-8"), &EditorWindow::convert_Click,
         text::Encoding::Utf8},
        {"to1252", QStringLiteral("Convert to Windows-1252"), &EditorWindow::convert_Click,
         text::Encoding::Cp1252},
    };
    for (const auto& item : items) {
        // Only the "toUtf8" row passes both tests, so a single separator falls between the reopen
        // and the convert entries.
        if (item.encoding == text::Encoding::Utf8 && item.run == &EditorWindow::convert_Click)
            encodingMenu_->addSeparator();
        QAction* a = addCommand(encodingMenu_, item.name, item.caption);
        connect(a, &QAction::triggered, this,
                [this, run = item.run, e = item.encoding] { (this->*run)(e); });
    }
    encodingMenu_->addSeparator();
    QAction* pref = addCommand(encodingMenu_, "newUtf8", QStringLiteral("New Documents in UTF-8"));
    pref->setCheckable(true);
    pref->setChecked(newEncoding_ == text::Encoding::Utf8);
    // Connected after the tick is set: the other way round, restoring a stored UTF-8 choice would
    // fire toggled and write the preference again.
    connect(pref, &QAction::toggled, this, [this](bool on) {
        setNewDocumentEncoding(on ? text::Encoding::Utf8 : text::Encoding::Cp1252);
    });
    // Whether the bytes read as UTF-8 is known only when the menu opens.
    connect(file, &QMenu::aboutToShow, this, &EditorWindow::refreshFormatMenus);
    connect(encodingMenu_, &QMenu::aboutToShow, this, &EditorWindow::refreshFormatMenus);
}

void EditorWindow::buildBlocksMenu() {
    // Qt menus do not show the tooltips of their actions by default; without this the reason
    // refreshFormatMenus() gives for the disabled blocks would stay hidden.
    chars_->setToolTipsVisible(true);
    const editor::MenuItem& blocks = editor::blocksMenu();
    blocksMenu_ = chars_->addMenu(QString::fromStdString(blocks.caption));
    blocksMenu_->setObjectName(QString::fromStdString(blocks.name));
    blocksMenu_->menuAction()->setObjectName(QStringLiteral("blocksMenu"));
    for (const editor::MenuItem& set : blocks.children) {
        QMenu* sub = blocksMenu_->addMenu(QString::fromStdString(set.caption));
        sub->setObjectName(QString::fromStdString(set.name));
        for (const editor::MenuItem& item : set.children) {
            QAction* a = sub->addAction(QString::fromStdString(item.caption));
            a->setObjectName(QString::fromStdString(item.name));
            // The action keeps a pointer into the catalogue, not a copy, so the tree behind
            // blocksMenu() must outlive these menus.
            const editor::MenuItem* entry = &item;
            connect(a, &QAction::triggered, this, [this, entry] { menuItem_Click(*entry); });
        }
    }
    // In a Windows-1252 document the blocks cannot be held: the way to them is offered beside.
    blocksConvert_ = chars_->addAction(QStringLiteral("Convert to UTF-8 for Blocks"));
    blocksConvert_->setObjectName(QStringLiteral("blocksConvert"));
    connect(blocksConvert_, &QAction::triggered, this,
            [this] { convert_Click(text::Encoding::Utf8); });
}

void EditorWindow::refreshFormatMenus() {
    const text::DocumentFormat f = buffer_->format();
    const bool utf = f.encoding == text::Encoding::Utf8;
    // An entry is ticked when "is the LF entry" and "the document uses LF" agree. In a CR LF
    // document the LF entry gives true == false, unticked, and the other false == false, ticked.
    // setChecked() does not emit triggered, so nothing is converted here.
    for (QAction* a : lineEndsMenu_->actions())
        a->setChecked((a->objectName() == QLatin1String("lineEndsLf")) ==
                      (f.lineBreak == text::LineBreak::Lf));
    auto item = [this](const char* name) {
        // The result is used unchecked below, so each name asked for must exist as a direct child
        // of the encoding menu.
        return encodingMenu_->findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    };
    item("reopen1252")->setEnabled(utf);
    // The test order spares a document already in UTF-8 the pass over its whole text.
    item("reopenUtf8")->setEnabled(!utf && text::utf8::isValid(buffer_->text()));
    item("toUtf8")->setEnabled(!utf);
    item("to1252")->setEnabled(utf);
    blocksMenu_->setEnabled(utf);
    blocksMenu_->menuAction()->setToolTip(
        utf ? QString()
            : QStringLiteral("Blocks need a UTF-8 document: Characters > Convert to UTF-8 for "
                             "Blocks (or File > Encoding > Convert to UTF-8) converts this one."));
    blocksConvert_->setVisible(!utf);
}

// A conversion that makes the document longer is held to the capacity like any edit.
bool EditorWindow::admitsConversion(std::int64_t before, std::int64_t after) {
    if (document::capacity::admitsEdit(before, after))
        return true;
    // The user is told here, so a caller only has to leave the document alone on false.
    ui::inform(this, QString::fromLatin1(document::capacity::kTooLargeMessage),
               ui::Icon::Exclamation);
    return false;
}

void EditorWindow::lineEnds_Click(text::LineBreak lineBreak) {
    const text::DocumentFormat f = buffer_->format();
    if (f.lineBreak == lineBreak)
        return;
    const std::string before = buffer_->text();
    // Towards LF the text shrinks, towards CR LF it grows: "a", LF, "b" is 3 bytes and becomes 4,
    // which is why the size is checked before the text is replaced.
    const std::string after = text::convertLineBreaks(before, f.lineBreak, lineBreak);
    if (admitsConversion(std::int64_t(before.size()), std::int64_t(after.size())))
        buffer_->replaceText(after, text::DocumentFormat{f.encoding, lineBreak});
}

void EditorWindow::convert_Click(text::Encoding encoding) {
    const text::DocumentFormat f = buffer_->format();
    if (f.encoding == encoding)
        return;
    const std::string before = buffer_->text();
    const text::EncodingConversion c = text::convertEncoding(before, f, encoding);
    // No bytes means that something in the text has no place in the target encoding; the message
    // is built from the misfit and the document stays untouched.
    if (!c.bytes) {
        ui::inform(this, text::misfitMessage(c.misfit), ui::Icon::Exclamation);
        return;
    }
    // The size can change here too: é is the single byte E9 in Windows-1252 but the two bytes C3
    // A9 in UTF-8.
    if (admitsConversion(std::int64_t(before.size()), std::int64_t(c.bytes->size())))
        buffer_->replaceText(*c.bytes, text::DocumentFormat{encoding, f.lineBreak});
}

// Unlike convert_Click(), this changes what the text shows and not its bytes: C3 A9 reads as two
// characters in Windows-1252 and as one é in UTF-8. The validity test repeats the menu's, so the
// rule does not rest on how fresh the menu state is.
void EditorWindow::reopen_Click(text::Encoding encoding) {
    const text::DocumentFormat f = buffer_->format();
    const std::string bytes = buffer_->text();
    if (f.encoding == encoding || (encoding == text::Encoding::Utf8 && !text::utf8::isValid(bytes)))
        return;
    // The bytes stay as they are: a document that was unchanged still is.
    const bool wasModified = buffer_->isModified();
    // No capacity check is needed, as the length stays the same. The modified state has to be read
    // before this call, since it is put back afterwards.
    buffer_->replaceText(bytes, text::DocumentFormat{encoding, f.lineBreak});
    if (!wasModified)
        buffer_->setModified(false);
}

void EditorWindow::setNewDocumentEncoding(text::Encoding encoding) {
    // Set before the write, so the choice holds for this session even when it cannot be stored.
    newEncoding_ = encoding;
    if (!files::writeNewDocumentEncoding(files::formatPreferencePath(ctx_.settingsPath), encoding))
        ui::inform(this, QStringLiteral("The choice for new documents could not be stored."),
                   ui::Icon::Exclamation);
}

} // namespace vextil::app
