/*
 * Builds the insert menus as trees of MenuItem values, where leaves carry a caption and the
 * snippet to insert, and submenus carry children. Small helpers make leaves and nest them;
 * characters, variables and commands form the catalogue, while the block characters form a menu of
 * their own. The character sets hold single raw bytes, but the block sets hold encoded code points
 * and are marked as UTF-8. Each tree is built on first request and then handed out by const
 * reference.
 */
#include "editor/menu_catalogue.h"

#include "text/utf8.h"

#include <initializer_list>
#include <string_view>
#include <utility>

namespace vextil::editor {

namespace {

// Copies all three views, so callers may pass temporaries, as numbered does with the names it puts
// together. The encoding is not set here; blockSet sets it on the finished entry.
MenuItem item(std::string_view name, std::string_view caption, std::string_view snippet) {
    return MenuItem{std::string(name), std::string(caption), std::string(snippet), {}};
}

// Most items insert what they show.
MenuItem same(std::string_view name, std::string_view caption) {
    // The caption doubles as the snippet, so rewording the caption of such an item also changes
    // what it inserts.
    return item(name, caption, caption);
}

// A submenu has an empty snippet, since only its leaves have something to insert.
MenuItem menu(std::string_view name, std::string_view caption, std::vector<MenuItem> children) {
    return MenuItem{std::string(name), std::string(caption), {}, std::move(children)};
}

// A set of single characters: each shows its one byte and, unless it names another snippet,
// inserts it.
struct Char {
    const char* name;
    unsigned char byte;
    // Null stands for the byte itself.
    const char* snippet = nullptr;
};
MenuItem charSet(std::string_view name, std::string_view caption,
                 std::initializer_list<Char> chars) {
    std::vector<MenuItem> items;
    for (const Char& c : chars) {
        // This is one raw byte, not a UTF-8 sequence: 0xC0 gives a string of length 1.
        const std::string b(1, static_cast<char>(c.byte));
        // Both arms are views, and b lives until item has copied it.
        items.push_back(item(c.name, b, c.snippet ? std::string_view(c.snippet) : b));
    }
    return menu(name, caption, std::move(items));
}

// The caption is not derived from the run length, so the two have to be kept in step where this is
// called: "5" goes with 5 copies of the byte.
MenuItem squares(std::string_view name, std::string_view caption, std::size_t run) {
    return item(name, caption, std::string(run, '\x7F'));
}

MenuItem characters() {
    // A hex escape takes in every hex digit that follows it, so a digit or a letter from A to F
    // typed straight after one would change the byte. The three lace snippets build on each other:
    // 6 bytes here, 6 + 1 + 6 = 13 in lace2 and 26 in the last.
    const std::string lace1 = "\xBA\xAB..\xBB\xBA";
    const std::string lace2 = lace1 + "0" + lace1;
    // The captions number the entries across all five sets, from 0 to 75: sixteen here and fifteen
    // in each of the others. Adding or removing an entry therefore shifts the ranges in every
    // later caption.
    MenuItem sets1 = charSet("sets1", "Set  [0-15]",
                             {{"a1", 0xC0},
                              {"a2", 0xE0},
                              {"a3", 0xC1},
                              {"a4", 0xE1},
                              {"a5", 0xC2},
                              {"a6", 0xE2},
                              {"a7", 0xC3},
                              {"a8", 0xE3},
                              {"a9", 0xC4},
                              {"a10", 0xE4},
                              {"a0", 0xC5},
                              {"a00", 0xE5},
                              {"a001", 0xC6},
                              {"a002", 0xE6},
                              {"a003", 0xAA},
                              {"d", 0xD0}});
    // The entry "and" is the one in these sets whose snippet differs from its caption: it shows
    // the byte 0x26 and inserts an underscore.
    MenuItem set1 = charSet("set1", "Set  [16-30]",
                            {{"at", 0x40},
                             {"num", 0x23},
                             {"dol", 0x24},
                             {"per", 0x25},
                             {"and", 0x26, "_"},
                             {"car", 0x5E},
                             {"ex", 0xA1},
                             {"cent", 0xA2},
                             {"pnd", 0xA3},
                             {"que", 0xA4},
                             {"why", 0xA5},
                             {"fan", 0xA7},
                             {"c1", 0xC7},
                             {"c2", 0xE7},
                             {"c3", 0xA9}});
    // The names skip i5, so an entry's name can't be worked out from its place in the set.
    MenuItem set2 = charSet("set2", "Set  [31-45]",
                            {{"e1", 0xC8},
                             {"e2", 0xE8},
                             {"e3", 0xC9},
                             {"e4", 0xE9},
                             {"e5", 0xCA},
                             {"e6", 0xEA},
                             {"e7", 0xCB},
                             {"e8", 0xEB},
                             {"i1", 0xCC},
                             {"i2", 0xEC},
                             {"i3", 0xCD},
                             {"i4", 0xED},
                             {"i6", 0xCE},
                             {"i7", 0xEE},
                             {"i8", 0xCF}});
    MenuItem set4 = charSet("set4", "Set  [46-60]",
                            {{"o1", 0xB0},
                             {"o2", 0xF0},
                             {"o3", 0xD2},
                             {"o4", 0xF2},
                             {"o5", 0xD3},
                             {"o6", 0xF3},
                             {"o7", 0xD4},
                             {"o8", 0xF4},
                             {"o9", 0xD5},
                             {"o10", 0xF5},
                             {"o11", 0xD6},
                             {"o12", 0xF6},
                             {"o13", 0xD8},
                             {"o14", 0xF8},
                             {"o15", 0xBA}});
    MenuItem set5 = charSet("set5", "Set  [61-75]",
                            {{"u1", 0xD9},
                             {"u2", 0xF9},
                             {"u3", 0xDA},
                             {"u4", 0xFA},
                             {"u5", 0xDB},
                             {"u6", 0xFB},
                             {"u7", 0xDC},
                             {"u8", 0xFC},
                             {"u9", 0xB5},
                             {"n1", 0xD1},
                             {"n2", 0xF1},
                             {"thre", 0xB3},
                             {"one1", 0xB9},
                             {"par", 0xB6},
                             {"pipey", 0xAC}});
    // The sets are moved into the braced list, which leaves these locals used up; the vector then
    // copies the entries out of the list, because the elements of an initializer list are const.
    return menu(
        "chars", "Characters",
        {menu("bits", "Squares",
              {squares("one", "1", 1), squares("two", "2", 2), squares("three", "3", 3),
               squares("five", "5", 5), squares("ten", "10", 10), squares("twen", "20", 20)}),
         menu("lace", "Lace",
              {item("lace1", "Lace_1", lace1), item("lace2", "Lace_2", lace2),
               item("lace3", "Lace_3", lace2 + lace2)}),
         std::move(sets1), std::move(set1), std::move(set2), std::move(set4), std::move(set5)});
}

// Items named prefix + number whose caption is "%" + stem + number; the first may go without
// its number.
std::vector<MenuItem> numbered(std::string_view firstName, std::string_view firstCaption,
                               std::string_view namePrefix, std::string_view captionPrefix,
                               int from, int to) {
    // The first item takes its name and caption whole; the loop makes the rest, with both ends
    // included. The call for "6-12" passes "%z6" and the range 7 to 12, which gives seven items.
    // If from is above to, only the first item remains.
    std::vector<MenuItem> items{same(firstName, firstCaption)};
    for (int i = from; i <= to; ++i) {
        const std::string n = std::to_string(i);
        items.push_back(same(std::string(namePrefix) + n, std::string(captionPrefix) + n));
    }
    return items;
}

// The %c items are written out because their names are uneven (cz, c02, c03, then c4 onwards) and
// numbered could not make them. Under "0-5" the item counted as 0 shows plain "%z". Items made
// with item instead of same insert something other than they show: "$$" goes in with a blank on
// each side, and "%picture" in capitals.
MenuItem variables() {
    return menu(
        "vars", "Variables",
        {menu("az", "%az", numbered("az0", "%az", "az", "%az", 1, 10)),
         menu("z", "%z",
              {menu("z05", "0-5", numbered("z0", "%z", "z", "%z", 1, 5)),
               menu("z06", "6-12", numbered("z6", "%z6", "z", "%z", 7, 12))}),
         menu("nns", "%nn", numbered("nn", "%nn", "nn", "%nn", 1, 10)),
         menu("czs", "%c",
              {same("cz", "%c1"), same("c02", "%c2"), same("c03", "%c3"), same("c4", "%c4"),
               same("c5", "%c5"), same("c6", "%c6"), same("c7", "%c7"), same("c8", "%c8"),
               same("c9", "%c9")}),
         same("dire", "%dir"), same("mz", "%mz"), same("me2", "%me"),
         item("pic", "%picture", "%PICTURE"),
         menu("dols", "$'s",
              {item("doldol", "$$", " $$ "), item("dolplus", "$+", " $+ "), same("dol01", "$1"),
               same("dol1", "$$1"), same("tim", "$time"), same("dir1", "$dir"), same("me1", "$me"),
               same("nick", "$nick"), same("fil1", "$file"), same("que1", "$$?=")})});
}

MenuItem commands() {
    // The slash commands bring the blank that separates them from the text behind them; the
    // mode flags do not.
    return menu("cmds", "Commands",
                {item("say", "/say", "/say "), item("me", "/me", "/me "),
                 item("snd", "/sound", "/sound "), item("notice", "/notice", "/notice "),
                 item("onotice", "/onotice", "/onotice "), item("msg1", "/msg", "/msg "),
                 item("mode", "/mode", "/mode "), item("set", "/set", "/set "), same("v", "+v"),
                 same("o", "+o")});
}

} // namespace

const std::vector<MenuItem>& menuCatalogue() {
    // The order here is the order of the top-level entries. The block characters are not among
    // them; they are reached through blocksMenu.
    static const std::vector<MenuItem> catalogue{characters(), variables(), commands()};
    return catalogue;
}

// Counts leaves only, at any depth; a submenu adds nothing for itself. The Characters menu gives 6
// squares + 3 laces + 76 single characters = 85.
std::size_t countItems(const MenuItem& entry) {
    if (!entry.isSubmenu())
        return 1;
    std::size_t n = 0;
    for (const MenuItem& child : entry.children)
        n += countItems(child);
    return n;
}

} // namespace vextil::editor

namespace vextil::editor {

namespace {

struct Block {
    const char* name;
    // A whole code point, where Char holds one byte, because these characters lie far above 0xFF.
    char32_t codePoint;
};

MenuItem blockSet(std::string_view name, std::string_view caption,
                  std::initializer_list<Block> blocks) {
    std::vector<MenuItem> items;
    for (const Block& b : blocks) {
        // Each of these characters becomes several bytes: U+2588 is encoded as E2 96 88.
        const std::string ch = text::utf8::encode(b.codePoint);
        MenuItem entry = item(b.name, ch, ch);
        // Marks the entry's caption and snippet as UTF-8, which sets it apart from the raw bytes
        // that charSet makes.
        entry.encoding = text::Encoding::Utf8;
        items.push_back(std::move(entry));
    }
    MenuItem set = menu(name, caption, std::move(items));
    // The submenu needs its own mark, since menu does not take the encoding over from the
    // children.
    set.encoding = text::Encoding::Utf8;
    return set;
}

MenuItem blocks() {
    std::vector<MenuItem> sets;
    sets.push_back(blockSet("blkWhole", "Full and Half",
                            {{"blkFull", 0x2588},
                             {"blkUpper", 0x2580},
                             {"blkLower", 0x2584},
                             {"blkLeft", 0x258C},
                             {"blkRight", 0x2590}}));
    sets.push_back(blockSet("blkShades", "Shades",
                            {{"blkLight", 0x2591}, {"blkMedium", 0x2592}, {"blkDark", 0x2593}}));
    // Holds the ten code points from U+2596 to U+259F once each, though not in numeric order:
    // U+259D comes fourth, ahead of U+2599. The list order is the order of the entries.
    sets.push_back(blockSet("blkQuadrants", "Quadrants",
                            {{"blkQ1", 0x2596},
                             {"blkQ2", 0x2597},
                             {"blkQ3", 0x2598},
                             {"blkQ4", 0x259D},
                             {"blkQ5", 0x2599},
                             {"blkQ6", 0x259A},
                             {"blkQ7", 0x259B},
                             {"blkQ8", 0x259C},
                             {"blkQ9", 0x259E},
                             {"blkQ10", 0x259F}}));
    sets.push_back(blockSet("blkLines", "Lines",
                            {{"boxH", 0x2500},
                             {"boxV", 0x2502},
                             {"boxDR", 0x250C},
                             {"boxDL", 0x2510},
                             {"boxUR", 0x2514},
                             {"boxUL", 0x2518},
                             {"boxVR", 0x251C},
                             {"boxVL", 0x2524},
                             {"boxDH", 0x252C},
                             {"boxUH", 0x2534},
                             {"boxVH", 0x253C}}));
    // The same eleven shapes as in "Lines", in the same order, so that each entry is the double
    // form of the one at the same place there. A change to one list should be matched in the other
    // to keep this.
    sets.push_back(blockSet("blkDouble", "Double Lines",
                            {{"dblH", 0x2550},
                             {"dblV", 0x2551},
                             {"dblDR", 0x2554},
                             {"dblDL", 0x2557},
                             {"dblUR", 0x255A},
                             {"dblUL", 0x255D},
                             {"dblVR", 0x2560},
                             {"dblVL", 0x2563},
                             {"dblDH", 0x2566},
                             {"dblUH", 0x2569},
                             {"dblVH", 0x256C}}));
    MenuItem all = menu("blocks", "Blocks", std::move(sets));
    // Marked like the sets below it, so that the encoding can be read at every level of this tree.
    all.encoding = text::Encoding::Utf8;
    return all;
}

} // namespace

const MenuItem& blocksMenu() {
    // Built on the first call; later calls return the same object, so a reference to it or to its
    // children stays valid.
    static const MenuItem m = blocks();
    return m;
}

} // namespace vextil::editor
