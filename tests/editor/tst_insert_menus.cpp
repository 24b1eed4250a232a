/*
 * Checks the editor's insertion menus against a table written by hand. The table gives each item's
 * menu path, visible captions, object name and bytes; one test walks the real QMenu tree and
 * compares it with the table row by row, and another triggers each row's action by name and looks
 * at the text, caret, focus and undo that result. A separate test counts the catalogue's entries
 * without touching the form. One fixture, made before the first test, serves them all, so each
 * test that inserts text first sets its own text and selection.
 */
#include "editor/menu_catalogue.h"
#include "support/byte_values.h"
#include "support/editor_fixture.h"
#include "textview/text_view.h"

#include "ui/access_keys.h"
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <QtTest>

#include <memory>
#include <set>

using namespace vextil;
using namespace vextil::editor;
using vextil::testing::EditorFixture;
using vextil::testing::hex;

namespace {

// Every insertion item: the menus leading to it (by name), the captions shown on the way to
// it, its name and the bytes it inserts.
struct Row {
    // Object names joined by '/', from the top menu down to the one that holds the item, as walk()
    // builds them: "vars/z/z05" is a menu two levels below "vars".
    const char* menus;
    // The last part is the item's own caption, without its access key and with '&' written once.
    // No caption may contain '|' itself, since that would read as another menu level.
    const char16_t* captions; // separated by '|'
    // The action's object name. It must be unique in the form, because the tests find the action
    // by it, and it also labels the item's row in the data-driven test.
    const char* name;
    // Raw single bytes, not UTF-8: the caption À goes with the one byte C0. A value given as a
    // plain literal would end at a zero byte, so such an item would need an explicit length.
    std::string bytes;
};

// Gives n copies of the byte 7F, so sq(3) is three bytes long. n must not be negative, as the cast
// would turn it into a huge length.
std::string sq(int n) {
    return std::string(static_cast<std::size_t>(n), '\x7F');
}
// Six bytes, the unit from which the three Lace rows are put together: the second row is 6 + 1 + 6
// = 13 bytes, the third twice that, 26.
const std::string kLace = "\xBA\xAB\x2E\x2E\xBB\xBA";

// Written from the menus' description, item by item, not from the catalogue.
const std::vector<Row>& rows() {
    // Built once, on the first call. The order of the rows matters, because menusFollowTheTable()
    // compares by index: a new menu item needs its row at the same position, and the totals in
    // catalogueCounts() have to change with it.
    static const std::vector<Row> r = {
        {"chars/bits", u"Characters|Squares|1", "one", sq(1)},
        {"chars/bits", u"Characters|Squares|2", "two", sq(2)},
        {"chars/bits", u"Characters|Squares|3", "three", sq(3)},
        {"chars/bits", u"Characters|Squares|5", "five", sq(5)},
        {"chars/bits", u"Characters|Squares|10", "ten", sq(10)},
        {"chars/bits", u"Characters|Squares|20", "twen", sq(20)},
        {"chars/lace", u"Characters|Lace|Lace_1", "lace1", kLace},
        {"chars/lace", u"Characters|Lace|Lace_2", "lace2", kLace + "0" + kLace},
        {"chars/lace", u"Characters|Lace|Lace_3", "lace3",
         kLace + "0" + kLace + kLace + "0" + kLace},
        {"chars/sets1", u"Characters|Set  [0-15]|À", "a1", "\xC0"},
        {"chars/sets1", u"Characters|Set  [0-15]|à", "a2", "\xE0"},
        {"chars/sets1", u"Characters|Set  [0-15]|Á", "a3", "\xC1"},
        {"chars/sets1", u"Characters|Set  [0-15]|á", "a4", "\xE1"},
        {"chars/sets1", u"Characters|Set  [0-15]|Â", "a5", "\xC2"},
        {"chars/sets1", u"Characters|Set  [0-15]|â", "a6", "\xE2"},
        {"chars/sets1", u"Characters|Set  [0-15]|Ã", "a7", "\xC3"},
        {"chars/sets1", u"Characters|Set  [0-15]|ã", "a8", "\xE3"},
        {"chars/sets1", u"Characters|Set  [0-15]|Ä", "a9", "\xC4"},
        {"chars/sets1", u"Characters|Set  [0-15]|ä", "a10", "\xE4"},
        {"chars/sets1", u"Characters|Set  [0-15]|Å", "a0", "\xC5"},
        {"chars/sets1", u"Characters|Set  [0-15]|å", "a00", "\xE5"},
        {"chars/sets1", u"Characters|Set  [0-15]|Æ", "a001", "\xC6"},
        {"chars/sets1", u"Characters|Set  [0-15]|æ", "a002", "\xE6"},
        {"chars/sets1", u"Characters|Set  [0-15]|ª", "a003", "\xAA"},
        {"chars/sets1", u"Characters|Set  [0-15]|Ð", "d", "\xD0"},
        {"chars/set1", u"Characters|Set  [16-30]|@", "at", "\x40"},
        {"chars/set1", u"Characters|Set  [16-30]|#", "num", "\x23"},
        {"chars/set1", u"Characters|Set  [16-30]|$", "dol", "\x24"},
        {"chars/set1", u"Characters|Set  [16-30]|%", "per", "\x25"},
        {"chars/set1", u"Characters|Set  [16-30]|&", "and", "\x5F"},
        {"chars/set1", u"Characters|Set  [16-30]|^", "car", "\x5E"},
        {"chars/set1", u"Characters|Set  [16-30]|¡", "ex", "\xA1"},
        {"chars/set1", u"Characters|Set  [16-30]|¢", "cent", "\xA2"},
        {"chars/set1", u"Characters|Set  [16-30]|£", "pnd", "\xA3"},
        {"chars/set1", u"Characters|Set  [16-30]|¤", "que", "\xA4"},
        {"chars/set1", u"Characters|Set  [16-30]|¥", "why", "\xA5"},
        {"chars/set1", u"Characters|Set  [16-30]|§", "fan", "\xA7"},
        {"chars/set1", u"Characters|Set  [16-30]|Ç", "c1", "\xC7"},
        {"chars/set1", u"Characters|Set  [16-30]|ç", "c2", "\xE7"},
        {"chars/set1", u"Characters|Set  [16-30]|©", "c3", "\xA9"},
        {"chars/set2", u"Characters|Set  [31-45]|È", "e1", "\xC8"},
        {"chars/set2", u"Characters|Set  [31-45]|è", "e2", "\xE8"},
        {"chars/set2", u"Characters|Set  [31-45]|É", "e3", "\xC9"},
        {"chars/set2", u"Characters|Set  [31-45]|é", "e4", "\xE9"},
        {"chars/set2", u"Characters|Set  [31-45]|Ê", "e5", "\xCA"},
        {"chars/set2", u"Characters|Set  [31-45]|ê", "e6", "\xEA"},
        {"chars/set2", u"Characters|Set  [31-45]|Ë", "e7", "\xCB"},
        {"chars/set2", u"Characters|Set  [31-45]|ë", "e8", "\xEB"},
        {"chars/set2", u"Characters|Set  [31-45]|Ì", "i1", "\xCC"},
        {"chars/set2", u"Characters|Set  [31-45]|ì", "i2", "\xEC"},
        {"chars/set2", u"Characters|Set  [31-45]|Í", "i3", "\xCD"},
        {"chars/set2", u"Characters|Set  [31-45]|í", "i4", "\xED"},
        {"chars/set2", u"Characters|Set  [31-45]|Î", "i6", "\xCE"},
        {"chars/set2", u"Characters|Set  [31-45]|î", "i7", "\xEE"},
        {"chars/set2", u"Characters|Set  [31-45]|Ï", "i8", "\xCF"},
        {"chars/set4", u"Characters|Set  [46-60]|°", "o1", "\xB0"},
        {"chars/set4", u"Characters|Set  [46-60]|ð", "o2", "\xF0"},
        {"chars/set4", u"Characters|Set  [46-60]|Ò", "o3", "\xD2"},
        {"chars/set4", u"Characters|Set  [46-60]|ò", "o4", "\xF2"},
        {"chars/set4", u"Characters|Set  [46-60]|Ó", "o5", "\xD3"},
        {"chars/set4", u"Characters|Set  [46-60]|ó", "o6", "\xF3"},
        {"chars/set4", u"Characters|Set  [46-60]|Ô", "o7", "\xD4"},
        {"chars/set4", u"Characters|Set  [46-60]|ô", "o8", "\xF4"},
        {"chars/set4", u"Characters|Set  [46-60]|Õ", "o9", "\xD5"},
        {"chars/set4", u"Characters|Set  [46-60]|õ", "o10", "\xF5"},
        {"chars/set4", u"Characters|Set  [46-60]|Ö", "o11", "\xD6"},
        {"chars/set4", u"Characters|Set  [46-60]|ö", "o12", "\xF6"},
        {"chars/set4", u"Characters|Set  [46-60]|Ø", "o13", "\xD8"},
        {"chars/set4", u"Characters|Set  [46-60]|ø", "o14", "\xF8"},
        {"chars/set4", u"Characters|Set  [46-60]|º", "o15", "\xBA"},
        {"chars/set5", u"Characters|Set  [61-75]|Ù", "u1", "\xD9"},
        {"chars/set5", u"Characters|Set  [61-75]|ù", "u2", "\xF9"},
        {"chars/set5", u"Characters|Set  [61-75]|Ú", "u3", "\xDA"},
        {"chars/set5", u"Characters|Set  [61-75]|ú", "u4", "\xFA"},
        {"chars/set5", u"Characters|Set  [61-75]|Û", "u5", "\xDB"},
        {"chars/set5", u"Characters|Set  [61-75]|û", "u6", "\xFB"},
        {"chars/set5", u"Characters|Set  [61-75]|Ü", "u7", "\xDC"},
        {"chars/set5", u"Characters|Set  [61-75]|ü", "u8", "\xFC"},
        {"chars/set5", u"Characters|Set  [61-75]|µ", "u9", "\xB5"},
        {"chars/set5", u"Characters|Set  [61-75]|Ñ", "n1", "\xD1"},
        {"chars/set5", u"Characters|Set  [61-75]|ñ", "n2", "\xF1"},
        {"chars/set5", u"Characters|Set  [61-75]|³", "thre", "\xB3"},
        {"chars/set5", u"Characters|Set  [61-75]|¹", "one1", "\xB9"},
        {"chars/set5", u"Characters|Set  [61-75]|¶", "par", "\xB6"},
        {"chars/set5", u"Characters|Set  [61-75]|¬", "pipey", "\xAC"},
        {"vars/az", u"Variables|%az|%az", "az0", "%az"},
        {"vars/az", u"Variables|%az|%az1", "az1", "%az1"},
        {"vars/az", u"Variables|%az|%az2", "az2", "%az2"},
        {"vars/az", u"Variables|%az|%az3", "az3", "%az3"},
        {"vars/az", u"Variables|%az|%az4", "az4", "%az4"},
        {"vars/az", u"Variables|%az|%az5", "az5", "%az5"},
        {"vars/az", u"Variables|%az|%az6", "az6", "%az6"},
        {"vars/az", u"Variables|%az|%az7", "az7", "%az7"},
        {"vars/az", u"Variables|%az|%az8", "az8", "%az8"},
        {"vars/az", u"Variables|%az|%az9", "az9", "%az9"},
        {"vars/az", u"Variables|%az|%az10", "az10", "%az10"},
        {"vars/z/z05", u"Variables|%z|0-5|%z", "z0", "%z"},
        {"vars/z/z05", u"Variables|%z|0-5|%z1", "z1", "%z1"},
        {"vars/z/z05", u"Variables|%z|0-5|%z2", "z2", "%z2"},
        {"vars/z/z05", u"Variables|%z|0-5|%z3", "z3", "%z3"},
        {"vars/z/z05", u"Variables|%z|0-5|%z4", "z4", "%z4"},
        {"vars/z/z05", u"Variables|%z|0-5|%z5", "z5", "%z5"},
        {"vars/z/z06", u"Variables|%z|6-12|%z6", "z6", "%z6"},
        {"vars/z/z06", u"Variables|%z|6-12|%z7", "z7", "%z7"},
        {"vars/z/z06", u"Variables|%z|6-12|%z8", "z8", "%z8"},
        {"vars/z/z06", u"Variables|%z|6-12|%z9", "z9", "%z9"},
        {"vars/z/z06", u"Variables|%z|6-12|%z10", "z10", "%z10"},
        {"vars/z/z06", u"Variables|%z|6-12|%z11", "z11", "%z11"},
        {"vars/z/z06", u"Variables|%z|6-12|%z12", "z12", "%z12"},
        {"vars/nns", u"Variables|%nn|%nn", "nn", "%nn"},
        {"vars/nns", u"Variables|%nn|%nn1", "nn1", "%nn1"},
        {"vars/nns", u"Variables|%nn|%nn2", "nn2", "%nn2"},
        {"vars/nns", u"Variables|%nn|%nn3", "nn3", "%nn3"},
        {"vars/nns", u"Variables|%nn|%nn4", "nn4", "%nn4"},
        {"vars/nns", u"Variables|%nn|%nn5", "nn5", "%nn5"},
        {"vars/nns", u"Variables|%nn|%nn6", "nn6", "%nn6"},
        {"vars/nns", u"Variables|%nn|%nn7", "nn7", "%nn7"},
        {"vars/nns", u"Variables|%nn|%nn8", "nn8", "%nn8"},
        {"vars/nns", u"Variables|%nn|%nn9", "nn9", "%nn9"},
        {"vars/nns", u"Variables|%nn|%nn10", "nn10", "%nn10"},
        {"vars/czs", u"Variables|%c|%c1", "cz", "%c1"},
        {"vars/czs", u"Variables|%c|%c2", "c02", "%c2"},
        {"vars/czs", u"Variables|%c|%c3", "c03", "%c3"},
        {"vars/czs", u"Variables|%c|%c4", "c4", "%c4"},
        {"vars/czs", u"Variables|%c|%c5", "c5", "%c5"},
        {"vars/czs", u"Variables|%c|%c6", "c6", "%c6"},
        {"vars/czs", u"Variables|%c|%c7", "c7", "%c7"},
        {"vars/czs", u"Variables|%c|%c8", "c8", "%c8"},
        {"vars/czs", u"Variables|%c|%c9", "c9", "%c9"},
        {"vars", u"Variables|%dir", "dire", "%dir"},
        {"vars", u"Variables|%mz", "mz", "%mz"},
        {"vars", u"Variables|%me", "me2", "%me"},
        {"vars", u"Variables|%picture", "pic", "%PICTURE"},
        {"vars/dols", u"Variables|$'s|$$", "doldol", " $$ "},
        {"vars/dols", u"Variables|$'s|$+", "dolplus", " $+ "},
        {"vars/dols", u"Variables|$'s|$1", "dol01", "$1"},
        {"vars/dols", u"Variables|$'s|$$1", "dol1", "$$1"},
        {"vars/dols", u"Variables|$'s|$time", "tim", "$time"},
        {"vars/dols", u"Variables|$'s|$dir", "dir1", "$dir"},
        {"vars/dols", u"Variables|$'s|$me", "me1", "$me"},
        {"vars/dols", u"Variables|$'s|$nick", "nick", "$nick"},
        {"vars/dols", u"Variables|$'s|$file", "fil1", "$file"},
        {"vars/dols", u"Variables|$'s|$$?=", "que1", "$$?="},
        {"cmds", u"Commands|/say", "say", "/say "},
        {"cmds", u"Commands|/me", "me", "/me "},
        {"cmds", u"Commands|/sound", "snd", "/sound "},
        {"cmds", u"Commands|/notice", "notice", "/notice "},
        {"cmds", u"Commands|/onotice", "onotice", "/onotice "},
        {"cmds", u"Commands|/msg", "msg1", "/msg "},
        {"cmds", u"Commands|/mode", "mode", "/mode "},
        {"cmds", u"Commands|/set", "set", "/set "},
        {"cmds", u"Commands|+v", "v", "+v"},
        {"cmds", u"Commands|+o", "o", "+o"},
    };
    return r;
}

// What a menu shows for a caption: "&&" is one ampersand, a lone '&' marks the access key and
// is not shown.
QString shown(const QString& text) {
    // Works left to right in one pass: "&1 À" gives "1 À", and "&&&a" gives "&a", the first two
    // making one ampersand and the third being dropped as a mark.
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            // The bound is tested first, so an '&' at the very end is dropped without reading past
            // the text. For a pair, ++i steps onto the second '&', which keeps it from being taken
            // as the start of another mark.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

// One entry without a submenu, as found in the real menus, with its path and captions in the same
// form as a Row so that the two compare directly. The action is borrowed and is valid only while
// the fixture's menus exist.
struct Walked {
    QString menus;
    QString captions;
    QString name;
    QAction* action;
};

// The real menus, depth first in the order they show their entries.
void walk(QMenu* menu, const QString& menus, const QString& captions, std::vector<Walked>& out) {
    // Nothing is filtered here: a separator has no submenu, so it would be recorded like an item
    // and upset the counts compared in menusFollowTheTable().
    for (QAction* a : menu->actions()) {
        if (QMenu* sub = a->menu()) {
            // The submenu itself is not recorded; it only lengthens the paths of what lies below
            // it. "vars" becomes "vars/z" and then "vars/z/z05", while the captions grow to
            // "Variables|%z|0-5".
            walk(sub, menus + QLatin1Char('/') + sub->objectName(),
                 captions + QLatin1Char('|') + shown(ui::withoutAccessKey(sub->title())), out);
        } else {
            out.push_back({menus,
                           captions + QLatin1Char('|') + shown(ui::withoutAccessKey(a->text())),
                           a->objectName(), a});
        }
    }
}

} // namespace

// QtTest runs the private slots in the order of their declaration, between initTestCase() and
// cleanupTestCase(), all on the same form. Text, selection and focus therefore carry over from one
// test to the next unless a test sets them.
class TestInsertMenus : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f;

    // Lists the items of the three top menus in the order of the table: chars, vars, cmds. If one
    // of the menus is not found, the result is empty rather than partial, and the size checks of
    // the caller fail.
    std::vector<Walked> walkMenus() {
        std::vector<Walked> out;
        for (const char* top : {"chars", "vars", "cmds"}) {
            auto* menu = f->child<QMenu>(top);
            if (!menu)
                return {};
            // The top title goes through shown() alone, while walk() also applies
            // withoutAccessKey() to everything below it.
            walk(menu, QLatin1String(top), shown(menu->title()), out);
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase() {
        // Made once for the whole run, not for each test; with a data row for every item, a new
        // form each time would mean more than 150 of them.
        f = std::make_unique<EditorFixture>();
        f->form->activateWindow();
        // Qt reports a focus widget only while one of the application's windows is active, so the
        // later checks of QApplication::focusWidget() depend on this wait. If it fails, QtTest
        // does not go on to the tests.
        QVERIFY(QTest::qWaitForWindowActive(f->form.get()));
    }
    // Destroys the form while the QApplication made by QTEST_MAIN still exists, which widgets
    // require.
    void cleanupTestCase() { f.reset(); }

    void catalogueCounts() {
        const std::vector<MenuItem>& cat = menuCatalogue();
        // QCOMPARE leaves the function when it fails, so this also guards the indexing of cat[0]
        // to cat[2] below. It wants both sides of the same type, hence the std::size_t around the
        // numbers.
        QCOMPARE(cat.size(), std::size_t(3));
        QCOMPARE(cat[0].name, std::string("chars"));
        // The 85 is the sum of the parts checked further down: 6 + 3 + 76. With the 58 and 10 of
        // the other two menus it makes 153, the number of rows in the table.
        QCOMPARE(countItems(cat[0]), std::size_t(85));
        QCOMPARE(countItems(cat[1]), std::size_t(58));
        QCOMPARE(countItems(cat[2]), std::size_t(10));
        // Squares, Lace, then the five sets of single characters.
        const auto& chars = cat[0].children;
        // The blocks menu is not among these seven; it comes from blocksMenu() and is compared
        // with the form in menusFollowTheTable().
        QCOMPARE(chars.size(), std::size_t(7));
        QCOMPARE(countItems(chars[0]), std::size_t(6));
        QCOMPARE(countItems(chars[1]), std::size_t(3));
        std::size_t setItems = 0;
        // Starts at 2 to pass over Squares and Lace. The first set has 16 items and the other four
        // have 15 each, which gives 76.
        for (std::size_t i = 2; i < chars.size(); ++i)
            setItems += countItems(chars[i]);
        QCOMPARE(setItems, std::size_t(76));
    }

    // The menus as built show the entries in the table's order, under the right submenus, with
    // the captions as written, and nothing else.
    void menusFollowTheTable() {
        // The walked items are split into two lists that keep their order, so each list can be
        // compared by index with its own expectation.
        std::vector<Walked> real;
        std::vector<Walked> blocks;
        // Characters > Blocks, the conversion offered beside it and Banner Text come after the
        // table.
        for (Walked& w : walkMenus()) {
            // Items in the blocks submenus are recognised by their path at whatever depth. The
            // other two sit directly in "chars", where the path says nothing, so they are picked
            // out by name.
            const bool block = w.menus.startsWith(QLatin1String("chars/blocks")) ||
                               w.name == QLatin1String("blocksConvert") ||
                               w.name == QLatin1String("bannerText");
            (block ? blocks : real).push_back(w);
        }
        // Unlike the table, this expectation is derived from the catalogue: it shows that the form
        // was built from blocksMenu(), not that the entries there are right.
        std::vector<std::pair<QString, QString>> wantBlocks;
        for (const MenuItem& set : blocksMenu().children) {
            for (const MenuItem& item : set.children)
                wantBlocks.emplace_back(QString::fromStdString(item.name),
                                        QStringLiteral("Characters|Blocks|") +
                                            QString::fromStdString(set.caption) + QLatin1Char('|') +
                                            QString::fromStdString(item.caption));
        }
        // These two are appended in the order in which the menu has to show them, after all the
        // block sets.
        wantBlocks.emplace_back(QStringLiteral("blocksConvert"),
                                QStringLiteral("Characters|Convert to UTF-8 for Blocks"));
        wantBlocks.emplace_back(QStringLiteral("bannerText"),
                                QStringLiteral("Characters|Banner Text…"));
        // The sizes must agree before the loop, which indexes both lists. An empty result from
        // walkMenus() is caught here too, since wantBlocks has at least two entries.
        QCOMPARE(blocks.size(), wantBlocks.size());
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            QCOMPARE(blocks[i].name, wantBlocks[i].first);
            QCOMPARE(blocks[i].captions, wantBlocks[i].second);
        }
        // Catches an extra or a lost item, and keeps rows()[i] within the table.
        QCOMPARE(real.size(), rows().size());
        for (std::size_t i = 0; i < real.size(); ++i) {
            const Row& want = rows()[i];
            // The name is compared first so that a failure tells which item is out of place; after
            // one insertion in the middle, every later item would be shifted as well.
            QCOMPARE(real[i].name, QLatin1String(want.name));
            QCOMPARE(real[i].menus, QLatin1String(want.menus));
            QCOMPARE(real[i].captions, QString::fromUtf16(want.captions));
        }
    }

    // The titles have their access keys (Alt+C, Alt+V, Alt+M), and so has every entry below,
    // one no other entry of its menu has (a character is numbered: "&1 À" shows "1 À"); the
    // item names are unique, so each one finds its own action.
    void captionsHaveAccessKeys() {
        // Shared by all three top menus, so a submenu name may not be used again under another of
        // them either. Action names are checked separately, at the end.
        std::set<QString> names;
        const std::pair<const char*, QKeySequence> tops[] = {
            {"chars", QKeySequence(Qt::ALT | Qt::Key_C)},
            {"vars", QKeySequence(Qt::ALT | Qt::Key_V)},
            {"cmds", QKeySequence(Qt::ALT | Qt::Key_M)},
        };
        for (const auto& [top, access] : tops) {
            auto* menu = f->child<QMenu>(top);
            QVERIFY(menu);
            // mnemonic() turns the '&' mark of the title into Alt plus that letter, and gives an
            // empty sequence if there is no mark, which fails the comparison.
            QCOMPARE(QKeySequence::mnemonic(menu->title()), access);
            // findChildren() searches at all depths, so nested menus such as z05 are included. It
            // leaves out the menu it is called on, which is why that one is added afterwards.
            QList<QMenu*> menus = menu->findChildren<QMenu*>();
            menus << menu;
            for (QMenu* m : menus) {
                if (m != menu)
                    QVERIFY(names.insert(m->objectName()).second);
                // Begins empty for each menu: an access key has to be unique only among the
                // entries shown together, and two different menus may both use 1.
                std::set<QChar> keys;
                for (QAction* a : m->actions()) {
                    if (a->isSeparator())
                        continue;
                    const QChar key = ui::accessKey(a->text());
                    QVERIFY2(!key.isNull(), qPrintable(a->text()));
                    // insert() reports false in .second when the key is already there, so the
                    // second entry with the same key fails and its text is printed.
                    QVERIFY2(keys.insert(key).second, qPrintable(a->text()));
                    // An entry that opens a submenu needs an access key like the others, but the
                    // checks below concern only entries that insert something.
                    if (a->menu())
                        continue;
                    QVERIFY2(a->shortcut().isEmpty(), qPrintable(a->text()));
                    QVERIFY(!a->isCheckable());
                    QVERIFY(a->isEnabled());
                }
            }
        }
        // Searches the whole form, not just the menus, because the tests below do the same with
        // findChild(), which would settle for the first match if another action had the name.
        for (const Row& r : rows())
            QCOMPARE(f->form->findChildren<QAction*>(QLatin1String(r.name)).size(), 1);
    }

    // QtTest calls this first and then runs everyItemInsertsItsSnippet() once for each row. The
    // column names and types must match the QFETCH lines there. The bytes travel as a QByteArray
    // so that values above 7F pass through without any text conversion.
    void everyItemInsertsItsSnippet_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        for (const Row& r : rows())
            QTest::newRow(r.name) << QString::fromLatin1(r.name)
                                  << QByteArray::fromStdString(r.bytes);
    }
    // With "b" of "abc" selected: the snippet goes in front of it, the caret ends behind it,
    // the focus stays in the text box, and one Undo takes it back.
    void everyItemInsertsItsSnippet() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        auto* action = f->form->findChild<QAction*>(name);
        QVERIFY(action);

        EditorBuffer& buf = f->buffer();
        textview::TextView& rtb1 = f->form->rtb1();
        // Sets the whole starting state again for each row, so that a row does not depend on what
        // the one before it left behind, even if that one failed halfway.
        buf.setText("abc");
        buf.setSelStart(1);
        buf.setSelLength(1);
        rtb1.setFocus();
        // Polls instead of checking once, as the focus may arrive only after events have been
        // handled. Without it, the focus check after the trigger could fail for a reason unrelated
        // to the item.
        QTRY_COMPARE(QApplication::focusWidget(), &rtb1);

        action->trigger();
        // The selected "b" must survive: it is pushed to the right, not replaced. For "/me " the
        // text becomes "a/me bc".
        QCOMPARE(hex(buf.text()), hex("a" + bytes.toStdString() + "bc"));
        // The caret stands behind the old selection, not merely behind the snippet: one for "a",
        // the snippet's length, and one for "b". For the four bytes of "/me " that is 6, between
        // "b" and "c".
        QCOMPARE(buf.selStart(), 2 + static_cast<std::int64_t>(bytes.size()));
        QCOMPARE(buf.selLength(), 0);
        QCOMPARE(QApplication::focusWidget(), &rtb1);

        // A single call has to restore the text, so an insertion may not be recorded as several
        // undo steps.
        rtb1.undo();
        QCOMPARE(hex(buf.text()), hex("abc"));
    }

    // Items in a row with nothing selected appear in the order chosen, the caret behind the last.
    void itemsAtTheCaret() {
        EditorBuffer& buf = f->buffer();
        buf.setText("xy");
        buf.setSelStart(1);
        // Each item relies on the caret the one before it left: were it to stay at 1, the snippets
        // would appear in reverse order.
        for (const char* name : {"say", "five", "v"})
            f->form->findChild<QAction*>(QLatin1String(name))->trigger();
        const std::string inserted = "/say " + std::string(5, '\x7F') + "+v";
        QCOMPARE(hex(buf.text()), hex("x" + inserted + "y"));
        // The snippets have 5, 5 and 2 bytes, so with the "x" in front the caret is at 1 + 12 =
        // 13, just before "y".
        QCOMPARE(buf.selStart(), 1 + static_cast<std::int64_t>(inserted.size()));
    }

    // A menu item leaves the focus where it is, also away from the text box (after a background
    // box took it), and still puts its snippet at the document's selection.
    void itemLeavesTheFocusAlone() {
        EditorBuffer& buf = f->buffer();
        // The selection is made before the focus moves away, and nothing sets it again afterwards,
        // so the item has to find it in the document itself.
        buf.setText("abc");
        buf.setSelStart(0);
        buf.setSelLength(3);
        QWidget* b5 = f->child("B5");
        QTest::mouseClick(b5, Qt::LeftButton, {}, b5->rect().center());
        // Confirms that the click really moved the focus; otherwise the last check would prove
        // nothing about the item.
        QCOMPARE(QApplication::focusWidget(), b5);
        f->form->findChild<QAction*>(QStringLiteral("me"))->trigger();
        QCOMPARE(hex(buf.text()), hex("/me abc"));
        // Four bytes of "/me " plus the three selected characters: the caret lands behind the old
        // selection, by the same rule as when the text box has the focus.
        QCOMPARE(buf.selStart(), 7);
        QCOMPARE(QApplication::focusWidget(), b5);
    }
};

// Supplies main() with the QApplication that widgets need. The .moc file is included below because
// the Q_OBJECT class is defined in a .cpp file, and its generated code must see that definition.
QTEST_MAIN(TestInsertMenus)
#include "tst_insert_menus.moc"
