/*
 * Checks byte-wise find and replace functions against written-out expectations and against a slow
 * reference loop. Search results count bytes from 1, with 0 for not found, and a Replace All that
 * changes nothing gives an empty optional rather than a copy of the text. Table-driven tests take
 * rows from the matching _data slot, turn the QByteArray cells into std::string and compare. The
 * randomized test sends the same generated texts through refReplaceAll and find::replaceAll,
 * compares the size find::ReplaceAll announces, and finally checks that enough of the cases were
 * interesting ones.
 */
#include "find/search.h"

#include <QtTest>

#include <optional>
#include <random>
#include <string>

using namespace vextil;

namespace {

std::string bytes(const QByteArray& b) {
    return b.toStdString();
}

// The Replace All loop written out as it reads: the whole working copy rebuilt for every
// occurrence, the search restarted in the new copy. Quadratic; only the reference here.
std::int64_t refFind(const std::string& t, const std::string& f, std::int64_t from) {
    // from must be at least 1, since from - 1 would wrap to a huge std::size_t for 0. A start past
    // the last byte is answered here, so an empty text never matches.
    if (from > static_cast<std::int64_t>(t.size()))
        return 0;
    const std::size_t at = t.find(f, static_cast<std::size_t>(from - 1));
    return at == std::string::npos ? 0 : static_cast<std::int64_t>(at) + 1;
}

// Gives nullopt when nothing would change. f must not be empty: std::string::find matches an empty
// string at the start position, so with a non-empty t and r the loop would insert r forever.
std::optional<std::string> refReplaceAll(const std::string& t, const std::string& f,
                                         const std::string& r) {
    const bool c = refFind(r, f, 1) != 0;
    // Equal strings count as no change even when f occurs in t, so this comes before the search.
    if (r == f)
        return std::nullopt;
    std::string w = t;
    std::int64_t p = refFind(w, f, 1);
    if (p == 0)
        return std::nullopt;
    const auto lf = static_cast<std::int64_t>(f.size());
    const auto lr = static_cast<std::int64_t>(r.size());
    // The loop ends because each further match has to use up at least one byte behind the inserted
    // text: either the search starts behind r, or r does not contain f and a match must reach past
    // it.
    while (p != 0) {
        const std::string left = w.substr(0, static_cast<std::size_t>(p - 1));
        const std::string right = static_cast<std::size_t>(p - 1 + lf) < w.size()
                                      ? w.substr(static_cast<std::size_t>(p - 1 + lf))
                                      : std::string();
        w = left + r + right;
        // If r contains f, the search skips all of r, or it would find its own insertion again.
        // Otherwise it resumes one byte after p, inside r, so the end of r can join the text
        // behind it: "abb" with "ab" to "xa" becomes "xab", then a match at 2 gives "xxa". With an
        // empty r the same step passes over one byte of the remaining text, so removing "ab" from
        // "abab" leaves "ab".
        const std::int64_t next = c ? p + lr : p + 1;
        p = refFind(w, f, next);
    }
    return w;
}

// Plain left-to-right replacement that never looks back into what it inserted.
std::string nonOverlapping(const std::string& t, const std::string& f, const std::string& r) {
    // q is the first byte of t not yet copied. f must not be empty, or q would never advance.
    std::string out;
    std::size_t q = 0;
    for (std::size_t m; (m = t.find(f, q)) != std::string::npos; q = m + f.size())
        out.append(t, q, m - q).append(r);
    return out.append(t, q);
}

// Three letters keep matches, overlaps and accidental joins frequent. Lengths run from 0 to maxLen
// inclusive, so the result may be empty.
std::string randomText(std::mt19937& rng, std::size_t maxLen) {
    static const char alphabet[] = {'a', 'b', 'X'};
    std::uniform_int_distribution<std::size_t> len(0, maxLen);
    std::uniform_int_distribution<int> pick(0, 2);
    std::string s(len(rng), ' ');
    for (char& ch : s)
        ch = alphabet[pick(rng)];
    return s;
}

} // namespace

// Qt Test calls the private slots through the meta-object and runs a slot once for each row of its
// _data partner, or once if it has none. The names in QFETCH must equal the column names.
class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void findFrom_data();
    void findFrom();
    void commandStarts_data();
    void commandStarts();
    void replaceAllCases_data();
    void replaceAllCases();
    void replaceAllMatchesTheLoop_data();
    void replaceAllMatchesTheLoop();
    void replaceAllSizeOfAHugeResult();
    void replaceAt();
    void editKeepsLineBreaks_data();
    void editKeepsLineBreaks();
};

void TestSearch::findFrom_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("find");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("expected");

    // The qint64 casts are needed: the type streamed into a row must match its column, and a plain
    // int does not.
    QTest::newRow("first byte") << QByteArray("abc") << QByteArray("a") << qint64(1) << qint64(1);
    QTest::newRow("at the start position")
        << QByteArray("abab") << QByteArray("ab") << qint64(3) << qint64(3);
    QTest::newRow("after the start position")
        << QByteArray("abab") << QByteArray("ab") << qint64(2) << qint64(3);
    QTest::newRow("overlapping") << QByteArray("aaaa") << QByteArray("aa") << qint64(2)
                                 << qint64(2);
    QTest::newRow("at the very end")
        << QByteArray("xyz") << QByteArray("z") << qint64(3) << qint64(3);
    QTest::newRow("case-sensitive")
        << QByteArray("ABC") << QByteArray("abc") << qint64(1) << qint64(0);
    // The text holds single 0xE9 bytes, which must not match the letter e.
    QTest::newRow("accents are not folded")
        << QByteArray("\xe9t\xe9") << QByteArray("et") << qint64(1) << qint64(0);
    QTest::newRow("CR LF counts two")
        << QByteArray("a\r\nb") << QByteArray("b") << qint64(1) << qint64(4);
    QTest::newRow("start beyond the end")
        << QByteArray("abc") << QByteArray("c") << qint64(4) << qint64(0);
    QTest::newRow("longer than the rest")
        << QByteArray("abc") << QByteArray("bcd") << qint64(1) << qint64(0);
    QTest::newRow("empty text") << QByteArray() << QByteArray("a") << qint64(1) << qint64(0);
    // Here the expected answer is 0, while refFind would report 1, so the reference loop cannot
    // stand in for this case.
    QTest::newRow("empty search text occurs nowhere")
        << QByteArray("abc") << QByteArray() << qint64(1) << qint64(0);
    // The literals are split because a hex escape takes every hex digit that follows, so the 4
    // would become part of \x03.
    QTest::newRow("control and high bytes") << QByteArray("x\x03"
                                                          "4,1\xff")
                                            << QByteArray("\x03"
                                                          "4,1\xff")
                                            << qint64(1) << qint64(2);
}

void TestSearch::findFrom() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, find);
    QFETCH(qint64, from);
    QFETCH(qint64, expected);
    // The local variable find does not get in the way, because a name before :: is looked up
    // without regard to variables.
    QCOMPARE(find::findFrom(bytes(text), bytes(find), from), expected);
}

void TestSearch::commandStarts_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("find");
    QTest::addColumn<qint64>("selStart");
    QTest::addColumn<qint64>("findNext");
    QTest::addColumn<qint64>("forReplace");

    // Find Next looks from the second byte of the selection; Replace from one byte before it
    // once the selection starts at the third byte, from its first byte before that.
    QTest::newRow("caret at 0") << QByteArray("aaaa") << QByteArray("a") << qint64(0) << qint64(2)
                                << qint64(1);
    QTest::newRow("caret at 1") << QByteArray("aaaa") << QByteArray("a") << qint64(1) << qint64(3)
                                << qint64(2);
    QTest::newRow("caret at 2") << QByteArray("aaaa") << QByteArray("a") << qint64(2) << qint64(4)
                                << qint64(2);
    QTest::newRow("caret at 3") << QByteArray("aaaa") << QByteArray("a") << qint64(3) << qint64(0)
                                << qint64(3);
    QTest::newRow("caret at the end")
        << QByteArray("aaaa") << QByteArray("a") << qint64(4) << qint64(0) << qint64(4);
    // The selection covers positions 3 and 4, but Replace takes the earlier overlapping match at
    // 2. Find Next starts at 4, where only one byte is left.
    QTest::newRow("xaaa after Find Next")
        << QByteArray("xaaa") << QByteArray("aa") << qint64(2) << qint64(0) << qint64(2);
}

void TestSearch::commandStarts() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, find);
    QFETCH(qint64, selStart);
    QFETCH(qint64, findNext);
    QFETCH(qint64, forReplace);
    QCOMPARE(find::findNext(bytes(text), bytes(find), selStart), findNext);
    QCOMPARE(find::findForReplace(bytes(text), bytes(find), selStart), forReplace);
    QCOMPARE(find::findFirst(bytes(text), bytes(find)),
             find::findFrom(bytes(text), bytes(find), 1));
}

void TestSearch::replaceAllCases_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("find");
    QTest::addColumn<QByteArray>("replace");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("replacement holds the search text")
        << QByteArray("aXa") << QByteArray("a") << QByteArray("aa") << true << QByteArray("aaXaa");
    QTest::newRow("replacement forms a new occurrence")
        << QByteArray("abb") << QByteArray("ab") << QByteArray("xa") << true << QByteArray("xxa");
    QTest::newRow("chain of new occurrences") << QByteArray("abbbb") << QByteArray("ab")
                                              << QByteArray("xa") << true << QByteArray("xxxxa");
    // After the first replacement the text is "123abcd". The new "abc" at 4 begins inside the
    // inserted text and is replaced as well.
    QTest::newRow("new occurrence from deep in a long replacement")
        << QByteArray("abccd") << QByteArray("abc") << QByteArray("123ab") << true
        << QByteArray("123123abd");
    QTest::newRow("empty replacement skips the byte behind it")
        << QByteArray("abab") << QByteArray("ab") << QByteArray() << true << QByteArray("ab");
    QTest::newRow("empty replacement, occurrence further on")
        << QByteArray("abXab") << QByteArray("ab") << QByteArray() << true << QByteArray("X");
    QTest::newRow("overlapping search text")
        << QByteArray("aaaa") << QByteArray("aa") << QByteArray("b") << true << QByteArray("bb");
    QTest::newRow("line breaks are bytes like others")
        << QByteArray("a\r\nb\r\n") << QByteArray("\r\n") << QByteArray(" ") << true
        << QByteArray("a b ");
    // When changes is false the expected cell is not compared and only fills the column.
    QTest::newRow("same text in both boxes")
        << QByteArray("aaa") << QByteArray("a") << QByteArray("a") << false << QByteArray();
    QTest::newRow("not found") << QByteArray("abc") << QByteArray("z") << QByteArray("y") << false
                               << QByteArray();
    QTest::newRow("empty search text")
        << QByteArray("abc") << QByteArray() << QByteArray("y") << false << QByteArray();
    QTest::newRow("both empty") << QByteArray("abc") << QByteArray() << QByteArray() << false
                                << QByteArray();
}

void TestSearch::replaceAllCases() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, find);
    QFETCH(QByteArray, replace);
    QFETCH(bool, changes);
    QFETCH(QByteArray, expected);
    const auto result = find::replaceAll(bytes(text), bytes(find), bytes(replace));
    QCOMPARE(result.has_value(), changes);
    // A failed QCOMPARE leaves the function, so result holds a value whenever it is dereferenced
    // here.
    if (changes)
        QCOMPARE(QByteArray::fromStdString(*result), expected);
}

void TestSearch::replaceAllMatchesTheLoop_data() {
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("cases");
    QTest::addColumn<int>("maxText");
    // The fixed seeds repeat the same run with a given standard library. The longer texts get
    // fewer cases because the reference loop is quadratic.
    QTest::newRow("short texts") << 20260101 << 30000 << 16;
    QTest::newRow("longer texts") << 7 << 3000 << 120;
}

void TestSearch::replaceAllMatchesTheLoop() {
    QFETCH(int, seed);
    QFETCH(int, cases);
    QFETCH(int, maxText);
    std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
    std::uniform_int_distribution<int> kind(0, 5);
    int differsFromPlain = 0;
    int unchanged = 0;
    for (int i = 0; i < cases; ++i) {
        const std::string t = randomText(rng, static_cast<std::size_t>(maxText));
        std::string f = randomText(rng, 4);
        // An empty search text would keep both refReplaceAll and nonOverlapping from ending.
        if (f.empty())
            f.push_back('a');
        std::string r;
        // Kinds 4 and 5 share the default, so about a third of the replacements are plain random
        // text.
        switch (kind(rng)) {
        case 0: // holds the search text
            r = randomText(rng, 2) + f + randomText(rng, 2);
            break;
        case 1: // the same
            r = f;
            break;
        case 2: // empty
            break;
        // With f "ab", r ends in "a", and a "b" behind the match completes a new occurrence.
        case 3: // ends with a start of f, so it may join what follows
            r = randomText(rng, 3) + f.substr(0, f.size() - 1);
            break;
        default:
            r = randomText(rng, 6);
            break;
        }
        const auto expected = refReplaceAll(t, f, r);
        const auto actual = find::replaceAll(t, f, r);
        // Printed before the comparison, since a failing QCOMPARE returns at once. The texts hold
        // only a, b and X, so c_str() shows them whole.
        if (expected != actual) {
            qWarning("text \"%s\" find \"%s\" replace \"%s\": expected %s, got %s", t.c_str(),
                     f.c_str(), r.c_str(), expected ? expected->c_str() : "(nothing)",
                     actual ? actual->c_str() : "(nothing)");
        }
        // Comparing the optionals also tells "nothing changed" apart from a result equal to the
        // input.
        QCOMPARE(actual, expected);
        // The size known before building is the size built.
        const find::ReplaceAll all(t, f, r);
        QCOMPARE(all.changes(), expected.has_value());
        if (expected)
            QCOMPARE(all.resultSize(), static_cast<std::int64_t>(expected->size()));
        // Cases where r equals f land in unchanged, about one in six. A removal that skips a byte
        // can also count as different from the plain scan.
        if (!expected)
            ++unchanged;
        else if (*expected != nonOverlapping(t, f, r))
            ++differsFromPlain;
    }
    // The cases reach the look-back into replacements and the cases that do nothing, not only
    // the plain left-to-right scan.
    QVERIFY(differsFromPlain > cases / 100);
    QVERIFY(unchanged > cases / 100);
}

// A 1 MiB text of 104,857 spaces among letters, each space to become 32,767 letters: the
// size of the 3.4 GB result is known without building any of it.
void TestSearch::replaceAllSizeOfAHugeResult() {
    std::string t(1024 * 1024, 'a');
    // Spaces stand ten bytes apart, the last at index 1,048,560, still inside the text.
    for (std::size_t at = 0, n = 0; n < 104857; at += 10, ++n)
        t[at] = ' ';
    // The replacement has no space, so no new occurrence can form and the size is simple
    // arithmetic.
    const std::string r(32767, 'x');
    const find::ReplaceAll all(t, " ", r);
    QVERIFY(all.changes());
    // The sum is 3,436,793,038, beyond a 32-bit int, so the product is computed in 64 bits.
    QCOMPARE(all.resultSize(), std::int64_t(1024 * 1024 - 104857) + std::int64_t(104857) * 32767);
}

// The position counts from 1 and the length may reach the end of the text. The first call replaces
// the match that the "xaaa" row expects Replace to find.
void TestSearch::replaceAt() {
    QCOMPARE(find::replaceAt("xaaa", 2, 2, "Y"), std::string("xYa"));
    QCOMPARE(find::replaceAt("abc", 1, 3, ""), std::string());
    QCOMPARE(find::replaceAt("ab\r\ncd", 5, 2, "XYZ"), std::string("ab\r\nXYZ"));
}

// Unlike in replaceAt, offset counts from 0. The rows expect false when an edge of the edit splits
// a CR LF pair, or when the edit brings a CR and an LF together at an edge. Pairs wholly inside
// the removed or inserted text do not matter.
void TestSearch::editKeepsLineBreaks_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QByteArray>("replace");
    QTest::addColumn<bool>("keeps");

    QTest::newRow("plain") << QByteArray("ab\r\ncd") << qint64(4) << qint64(1) << QByteArray("X")
                           << true;
    QTest::newRow("whole pair replaced")
        << QByteArray("ab\r\ncd") << qint64(2) << qint64(2) << QByteArray("-") << true;
    QTest::newRow("pair inside, new pair inserted")
        << QByteArray("ab\r\ncd") << qint64(1) << qint64(4) << QByteArray("\r\n") << true;
    QTest::newRow("starts at the LF")
        << QByteArray("a\r\nb") << qint64(2) << qint64(2) << QByteArray("X") << false;
    QTest::newRow("ends at the CR")
        << QByteArray("a\r\nb") << qint64(0) << qint64(2) << QByteArray("X") << false;
    QTest::newRow("CR joins the LF behind")
        << QByteArray("ab\nc") << qint64(1) << qint64(1) << QByteArray("\r") << false;
    QTest::newRow("LF joins the CR before")
        << QByteArray("a\rbc") << qint64(2) << qint64(1) << QByteArray("\n") << false;
    // Taking out X leaves "a\r\nb", where two separate breaks have become one pair.
    QTest::newRow("removal joins CR and LF")
        << QByteArray("a\rX\nb") << qint64(2) << qint64(1) << QByteArray() << false;
    // No bytes lie outside the edit, so the reversed pair has nothing to join.
    QTest::newRow("at the edges of the text")
        << QByteArray("\r\n") << qint64(0) << qint64(2) << QByteArray("\n\r") << true;
}

void TestSearch::editKeepsLineBreaks() {
    QFETCH(QByteArray, text);
    QFETCH(qint64, offset);
    QFETCH(qint64, length);
    QFETCH(QByteArray, replace);
    QFETCH(bool, keeps);
    QCOMPARE(find::editKeepsLineBreaks(bytes(text), offset, length, bytes(replace)), keeps);
}

// Runs the slots without creating an application object, so a test added here cannot rely on one.
QTEST_APPLESS_MAIN(TestSearch)
#include "tst_search.moc"
