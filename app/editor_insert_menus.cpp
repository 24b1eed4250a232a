#include "app/editor_window.h"

#include "editor/menu_catalogue.h"
#include "text/cp1252.h"
#include "text/format_conversion.h"

#include <QAction>
#include <QMenu>

namespace vextil::app {

namespace {

// Menus read a single '&' as the mark of an access key; the captions mean the character itself.
QString menuText(const std::string& caption) {
    return text::cp1252::decode(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

void EditorWindow::buildInsertMenus() {
    auto fill = [this](auto& self, QMenu* menu, const editor::MenuItem& entry) -> void {
        for (const editor::MenuItem& child : entry.children) {
            if (child.isSubmenu()) {
                QMenu* sub = menu->addMenu(menuText(child.caption));
                sub->setObjectName(QString::fromStdString(child.name));
                self(self, sub, child);
            } else {
                QAction* a = menu->addAction(menuText(child.caption));
                a->setObjectName(QString::fromStdString(child.name));
                // The catalogue lives as long as the program, so the item can be kept by address.
                const editor::MenuItem* item = &child;
                connect(a, &QAction::triggered, this, [this, item] { menuItem_Click(*item); });
            }
        }
    };
    for (const editor::MenuItem& top : editor::menuCatalogue()) {
        QMenu* menu = nullptr;
        if (top.name == "chars")
            menu = chars_;
        else if (top.name == "vars")
            menu = vars_;
        else if (top.name == "cmds")
            menu = cmds_;
        if (menu)
            fill(fill, menu, top);
    }
}

// The focus stays where it was: the menu gives it back when it closes.
void EditorWindow::menuItem_Click(const editor::MenuItem& item) {
    // The same characters in the document's encoding; a block has no place in Windows-1252.
    const text::DocumentFormat f = buffer().format();
    const text::EncodingConversion c = text::convertEncoding(
        item.snippet, text::DocumentFormat{item.encoding, f.lineBreak}, f.encoding);
    if (c.bytes)
        buffer().insertAtSelection(*c.bytes);
}

} // namespace vextil::app
