#include "line_bytes.h"
#include "random_rows.h"
#include "row_text.h"

#include "irc/line_end.h"
#include "irc/read_line.h"
#include "irc/same_look.h"
#include "irc/write_line.h"
#include "irc/write_plan.h"

#include <QtTest>

#include <map>
#include <random>

using namespace vextil;
using namespace vextil::irc;
using namespace vextil::testing;

namespace {

// Lines written readably: ^ 03, # 04, * bold, ` italics, _ underline, ~ strikethrough,
// % reverse, @ plain.
QByteArray codes(const char* text) {
    QByteArray b(text);
    for (char& c : b) {
        switch (c) {
        case '^':
            c = 0x03;
            break;
        case '#':
            c = 0x04;
            break;
        case '*':
            c = 0x02;
            break;
        case '`':
            c = 0x1D;
            break;
        case '_':
            c = 0x1F;
            break;
        case '~':
            c = 0x1E;
            break;
        case '%':
            c = 0x16;
            break;
        case '@':
            c = 0x0F;
            break;
        default:
            break;
        }
    }
    return b;
}

Decoding decodingOf(Target t) {
    return t == Target::Utf8 ? Decoding::Utf8 : Decoding::Cp1252;
}

std::size_t characterBytes(const Row& row) {
    std::size_t n = 0;
    for (const Cell& c : row)
        n += c.ch < 0x80 ? 1 : c.ch < 0x800 ? 2 : c.ch < 0x10000 ? 3 : 4;
    return n;
}

// A bare colour code before a comma and a digit, which one client reads as a background.
bool bareBeforeCommaDigit(const std::string& s) {
    for (std::size_t p = 0; p + 2 < s.size(); ++p) {
        if (s[p] == '\x03' && s[p + 1] == ',' && std::isdigit(static_cast<unsigned char>(s[p + 2])))
            return true;
    }
    return false;
}

// Whether a server that drops the spaces at the end of a message would cut something shown,
// so that a line ending so needs one code byte more (read here without the engine's help).
bool endCut(const std::string& s) {
    const std::size_t kept = s.find_last_not_of(' ') + 1;
    const Row whole = readLine(s, Decoding::Utf8);
    const Row cut = readLine(s.substr(0, kept), Decoding::Utf8);
    for (std::size_t i = cut.size(); i < whole.size(); ++i) {
        if (!sameLook(whole[i], Cell{}))
            return true;
    }
    return false;
}

// The fewest code bytes of any line that reads back as `row`, found by trying every sequence
// of codes from a fixed set in front of each cell (rows of a few cells, colours default, 4 and
// 12, bold, underline, reverse). Two code sequences in front of a cell that leave the reader in
// the same state and end in the same code read everything after them alike, so only the
// cheaper is followed. Searches below `limit` only; returns limit if nothing shorter reads right.
class ShortestSearch {
public:
    explicit ShortestSearch(const Row& row)
        : row_(row) {
        tokens_ = {"\x02", "\x1f", "\x16", "\x0f", "\x03"};
        const std::string numbers[] = {"4", "04", "12", "99"};
        for (const std::string& f : numbers) {
            tokens_.push_back("\x03" + f);
            for (const std::string& b : numbers)
                tokens_.push_back("\x03" + f + "," + b);
        }
    }

    int shortest(int limit) {
        best_ = limit;
        placed_.clear();
        boundary(0, std::string(), 0);
        return best_;
    }

private:
    struct Prefix {
        std::string bytes;
        int used;
    };

    // The reader's state after `s` and the code it ends in.
    static std::string stateKey(const std::string& s, int lastToken) {
        const Row probe = readLine(s + "x", Decoding::Utf8);
        return cellText(probe.back()).toStdString() + '/' + std::to_string(lastToken);
    }

    void boundary(std::size_t k, const std::string& start, int used) {
        if (k == row_.size()) {
            if (!bareBeforeCommaDigit(start))
                best_ = std::min(best_, used + (endCut(start) ? 1 : 0));
            return;
        }
        std::map<std::string, int> reached{{stateKey(start, -1), used}};
        std::vector<Prefix> frontier{{start, used}};
        while (!frontier.empty()) {
            std::vector<Prefix> next;
            for (const Prefix& p : frontier) {
                placeCell(k, p.bytes, p.used);
                for (int t = 0; t < int(tokens_.size()); ++t) {
                    const std::string& tok = tokens_[std::size_t(t)];
                    const int u = p.used + int(tok.size());
                    if (u >= best_)
                        continue;
                    const std::string b = p.bytes + tok;
                    auto [it, fresh] = reached.try_emplace(stateKey(b, t), u);
                    if (!fresh && it->second <= u)
                        continue;
                    it->second = u;
                    next.push_back({b, u});
                }
            }
            frontier = std::move(next);
        }
    }

    void placeCell(std::size_t k, const std::string& s, int used) {
        if (used >= best_)
            return;
        const std::string t = s + std::string(1, char(row_[k].ch));
        const Row read = readLine(t, Decoding::Utf8);
        if (read.size() != k + 1)
            return;
        for (std::size_t i = 0; i <= k; ++i) {
            if (!sameLook(read[i], row_[i]))
                return;
        }
        // After the character only the reader's state and a pending comma matter.
        const std::string key = std::to_string(k) + t.substr(t.size() < 4 ? 0 : t.size() - 4) +
                                cellText(read[k]).toStdString();
        auto [it, fresh] = placed_.try_emplace(key, used);
        if (!fresh && it->second <= used)
            return;
        it->second = used;
        boundary(k + 1, t, used);
    }

    const Row& row_;
    std::vector<std::string> tokens_;
    std::map<std::string, int> placed_;
    int best_ = 0;
};

Row smallRow(std::mt19937& random, int length) {
    static constexpr char32_t kChars[] = {U'a', U' ', U'5', U','};
    static const Colour kColours[] = {Colour::none(), Colour::index(4), Colour::index(12)};
    Row row;
    for (int i = 0; i < length; ++i) {
        Cell c;
        c.ch = kChars[random() % 4];
        c.fg = kColours[random() % 3];
        c.bg = kColours[random() % 3];
        c.bold = random() % 3 == 0;
        c.underline = random() % 4 == 0;
        c.reverse = random() % 3 == 0;
        row.push_back(c);
    }
    return row;
}

// Written for UTF-8, the row reads back alike and takes no more code bytes than the shortest
// sequence of codes the search finds. The caller stops on QTest::currentTestFailed().
void checkShortest(const Row& row) {
    const std::string w = writeLine(row, Target::Utf8);
    QVERIFY(sameLook(readLine(w), row));
    const int codes = int(w.size() - characterBytes(row));
    ShortestSearch search(row);
    const int found = search.shortest(codes + 1);
    if (found != codes)
        QFAIL(qPrintable(QStringLiteral("row %1 written %2 (%3 code bytes), search %4")
                             .arg(rowText(row), QString::fromLatin1(bytes(w).toHex(' ')))
                             .arg(codes)
                             .arg(found)));
}

} // namespace

class TestIrcWrite : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The row that `line` reads as is written as `written`.
    void shortestForms_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("written");
        const auto row = [](const char* name, const char* line, const char* written) {
            QTest::newRow(name) << codes(line) << codes(written);
        };
        row("one digit before a letter", "^04a", "^4a");
        row("two digits before a digit", "^045", "^045");
        row("one digit before comma and letter", "^04**,x", "^4,x");
        row("background digits before a digit", "^4,025", "^4,025");
        row("background change writes the foreground", "^99,2a^99,3b", "^99,2a^99,3b");
        row("reverse saves writing both", "^4,2a^4,3b", "^2,4%a^3b");
        row("foreground change keeps the background", "^4,2a^3b", "^4,2a^3b");
        row("unseen foreground of a space is left alone", "^4,2a^7,2 ^4b", "^4,2a b");
        row("reverse carries a foreground across", "^12,2a^5,3 ^12,3b", "^2,12%a^3 b");
        // Spaces that show at the end get a plain code after them, as ngircd drops the spaces
        // that end a message.
        row("reversed space shows its foreground", "^12,2a^12,3 ", "^12,2a^3% @");
        row("coloured spaces at the end", "^4,12   ", "^12%   @");
        row("underlined space at the end", "a_ ", "a_ @");
        row("plain spaces after a shown one need no code", "^4,12 ^  ", "^12% @  ");
        row("nothing at the end that does not show", "^4a^5 * *", "^4a  ");
        row("bold on a space is left off", "*a b", "*a b");
        row("reverse written as exchanged colours", "%^4,2x", "^2,4x");
        row("reverse of the defaults stays reverse", "%x", "%x");
        row("plain is cheaper than four toggles", "*`_%a@b", "*`_%a@b");
        row("bare code resets colours", "*^4,2a^b", "^4,2*a^b");
        row("plain resets before a digit", "^4,2a^99,995", "^4,2a@5");
        row("default foreground on a kept background", "^4,2a^99b", "^4,2a^99b");
        row("reset then foreground beats a 99 background", "^4,2a^5,99b", "^4,2a^^5b");
        row("hex foreground", "#ff8000x", "#FF8000x");
        row("hex both", "#ff0000,00ff00x", "#FF0000,00FF00x");
        row("number on a hex background", "#000000,112233^4x", "^1,4#112233%x");
        row("control letter as reverse letter", "\x01", "%A");
    }
    void shortestForms() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, written);
        QCOMPARE(bytes(writeLine(readLine(view(line)), Target::Utf8)), written);
    }

    // A foreground-only code before "," and a digit would take them as a background: the
    // writer must break them apart, at the least cost.
    void commaAfterForegroundCode() {
        const Row row = readLine(view(QByteArray("\x03"
                                                 "4\x02\x02,5")));
        const std::string w = writeLine(row, Target::Utf8);
        QVERIFY(sameLook(readLine(w), row));
        QCOMPARE(int(w.size()), 6);
        QVERIFY(!bareBeforeCommaDigit(writeLine(readLine(view(QByteArray("\x03"
                                                                         "4a\x03"
                                                                         ",5"))),
                                                Target::Utf8)));
    }

    void roundTrip_data() {
        QTest::addColumn<int>("target");
        QTest::newRow("UTF-8") << int(Target::Utf8);
        QTest::newRow("Windows-1252") << int(Target::Cp1252);
    }
    void roundTrip() {
        QFETCH(int, target);
        const auto t = Target(target);
        RowMaker maker(20261222);
        for (int i = 0; i < 4000; ++i) {
            const Row row = maker.make(1 + i % 60, t);
            const std::string w = writeLine(row, t);
            const Row back = readLine(w, decodingOf(t));
            if (!sameLook(back, row))
                QFAIL(qPrintable(QStringLiteral("row %1: %2\nwritten %3\nreads %4")
                                     .arg(i)
                                     .arg(rowText(row), QString::fromLatin1(bytes(w).toHex(' ')),
                                          rowText(back))));
            QVERIFY(!bareBeforeCommaDigit(w));
        }
    }

    // On short rows the writing is as short as any sequence of codes can be.
    void shortestAgainstSearch() {
        std::mt19937 random(1312);
        for (int i = 0; i < 400; ++i) {
            const Row row = smallRow(random, 1 + i % 4);
            checkShortest(row);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Rows where cells take the format of the one before with another character (they go on
    // without new states) and where edges are skipped by their least cost: still as short as
    // any sequence of codes. The slower writing below shares these steps and cannot show it.
    void shortestAgainstSearchOnRuns() {
        std::mt19937 random(2212);
        for (int i = 0; i < 200; ++i) {
            Row row = smallRow(random, 3 + i % 2);
            for (std::size_t k = 1; k < row.size(); ++k) {
                if (random() % 2) {
                    const char32_t ch = row[k].ch;
                    row[k] = row[k - 1];
                    row[k].ch = ch;
                }
            }
            checkShortest(row);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Free colours are tried with only the values the next cells need, a cell that repeats the
    // one before keeps the states as they are, and states another dominates are dropped; trying
    // every colour of the row at every cell and keeping every state finds nothing shorter.
    void fewCandidatesLoseNothing_data() {
        QTest::addColumn<bool>("runs");
        QTest::newRow("mixed cells") << false;
        QTest::newRow("runs of cells") << true;
    }
    void fewCandidatesLoseNothing() {
        QFETCH(bool, runs);
        RowMaker maker(77, runs);
        for (int i = 0; i < 1500; ++i) {
            const Row row = maker.make(2 + i % (runs ? 60 : 30), Target::Utf8);
            const std::string few = writeLine(row, Target::Utf8);
            const std::string all = writing::writeLineWith(row, Target::Utf8, true);
            if (few.size() != all.size())
                QFAIL(qPrintable(QStringLiteral("row %1\nwritten %2\nbut %3")
                                     .arg(rowText(row), QString::fromLatin1(bytes(few).toHex(' ')),
                                          QString::fromLatin1(bytes(all).toHex(' ')))));
        }
    }

    void emptyRow() { QCOMPARE(writeLine({}, Target::Utf8), std::string()); }

    // What a hand-made line needs so that a server trimming its end leaves what shows.
    void endCode_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("sent");
        const auto row = [](const char* name, const char* line, const char* sent) {
            QTest::newRow(name) << codes(line) << codes(sent);
        };
        row("plain spaces at the end", "ab   ", "ab   ");
        row("coloured spaces at the end", "^1,4ab  ", "^1,4ab  @");
        row("a code after the spaces", "^1,4ab  ^", "^1,4ab  ^");
        row("a tab at the end shows", "ab\t", "ab\t@");
        row("reverse spaces", "%  ", "%  @");
        row("bold spaces show nothing", "a*  ", "a*  ");
        row("a code between shown and plain spaces", "^1,4 ^  ", "^1,4 ^  ");
        row("a tab before plain spaces", "a\t  ", "a\t  @");
        row("only plain spaces", "   ", "   ");
        row("empty", "", "");
    }
    void endCode() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, sent);
        QCOMPARE(bytes(withEndCode(view(line))), sent);
    }
};

QTEST_GUILESS_MAIN(TestIrcWrite)
#include "tst_irc_write.moc"
