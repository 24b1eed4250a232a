#pragma once

#include <QString>
#include <QStringList>

class QMenu;
class QWidget;

namespace vextil::ui {

// The access key a caption marks with '&' (upper case), or a null character when it has none.
QChar accessKey(const QString& caption);

// The captions of one menu, each with an access key no other caption of the list has: a caption
// that marks one keeps it; the others take the first free letter or digit that starts a word,
// else any free one of theirs, else a free key written in front ("&1 À"), as a character item
// has no letter a keyboard types.
QStringList withAccessKeys(const QStringList& captions);

// The caption without its access key: the marker and a key written in front go ("&1 À" is "À",
// "Save &As" is "Save As"); a doubled "&&" stays.
QString withoutAccessKey(const QString& caption);

// Gives every item of the menu and of its submenus an access key unique within its menu.
void giveAccessKeys(QMenu* menu);
// The same for every menu of a window: the menu bar's titles and every menu the window holds
// (its context menus too).
void giveAccessKeysIn(QWidget* window);

} // namespace vextil::ui
