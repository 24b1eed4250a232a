/*
 * Puts keyboard mnemonics on menu captions and finds or strips them again. withAccessKeys works on
 * a plain list of captions in two passes, first reserving the keys already marked, then finding
 * keys for the rest. The menu functions collect action texts into such a list and write the
 * results back by index.
 */
#include "ui/access_keys.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <set>

namespace vextil::ui {

namespace {

bool typable(QChar c) {
    return c.unicode() < 0x80 && c.isLetterOrNumber();
}

// Where a key of `caption` would go, or -1: a word's first letter or digit when one is free,
// else any free one.
qsizetype freePlace(const QString& caption, const std::set<QChar>& taken) {
    qsizetype anywhere = -1;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c == QLatin1Char('&')) {
            ++i; // "&&" is a plain '&'
            continue;
        }
        // With S and A taken, "Save As" passes over S, a and the second word's A, so the v at
        // index 2 becomes the fallback that is returned.
        if (!typable(c) || taken.count(c.toUpper()))
            continue;
        const bool startsWord = i == 0 || !caption.at(i - 1).isLetterOrNumber();
        if (startsWord)
            return i;
        if (anywhere < 0)
            anywhere = i;
    }
    return anywhere;
}

QChar freeKey(const std::set<QChar>& taken) {
    // The literal's closing NUL is part of this range, hence the test of c.
    for (const char c : "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0") {
        if (c && !taken.count(QLatin1Char(c)))
            return QLatin1Char(c);
    }
    return {};
}

} // namespace

QChar accessKey(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            return caption.at(i + 1).toUpper();
        ++i;
    }
    return {};
}

QString withoutAccessKey(const QString& caption) {
    if (caption.size() > 3 && caption.at(0) == QLatin1Char('&') && typable(caption.at(1)) &&
        caption.at(2) == QLatin1Char(' '))
        return caption.mid(3);
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            return QString(caption).remove(i, 1);
        ++i;
    }
    return caption;
}

QStringList withAccessKeys(const QStringList& captions) {
    // Marked keys are reserved before any is given out, so an unmarked caption cannot take the key
    // of a marked one further down. Two captions that mark the same key both keep it.
    std::set<QChar> taken;
    for (const QString& c : captions) {
        if (!accessKey(c).isNull())
            taken.insert(accessKey(c));
    }
    QStringList out;
    for (QString c : captions) {
        if (accessKey(c).isNull()) {
            const qsizetype at = freePlace(c, taken);
            if (at >= 0) {
                // Recorded before the insert, which puts '&' at this index.
                taken.insert(c.at(at).toUpper());
                c.insert(at, QLatin1Char('&'));
            } else if (const QChar key = freeKey(taken); !key.isNull()) {
                taken.insert(key);
                c = QLatin1Char('&') + key + QLatin1Char(' ') + c;
            }
        }
        // With no place and no key left, the caption goes out unchanged.
        out << c;
    }
    return out;
}

void giveAccessKeys(QMenu* menu) {
    QList<QAction*> items;
    QStringList captions;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        items << a;
        captions << a->text();
        // A submenu starts with no keys taken, so it may reuse those of its parent.
        if (a->menu())
            giveAccessKeys(a->menu());
    }
    const QStringList keyed = withAccessKeys(captions);
    for (qsizetype i = 0; i < items.size(); ++i)
        items.at(i)->setText(keyed.at(i));
}

void giveAccessKeysIn(QWidget* window) {
    // findChildren descends into submenus, so one may be handled twice; the second time its marked
    // keys simply stay.
    for (QMenu* menu : window->findChildren<QMenu*>())
        giveAccessKeys(menu);
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        // The titles too (most carry theirs already).
        const QList<QAction*> titles = bar->actions();
        QStringList captions;
        for (QAction* a : titles)
            captions << a->text();
        const QStringList keyed = withAccessKeys(captions);
        for (qsizetype i = 0; i < titles.size(); ++i)
            titles.at(i)->setText(keyed.at(i));
    }
}

} // namespace vextil::ui
