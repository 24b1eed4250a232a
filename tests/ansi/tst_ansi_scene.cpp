/*
 * Checks the scene's ANSI code on its own, without an outside renderer: the CP437 table, the
 * colour matching, the SAUCE record, import and export. Bytes pass through importScene into IRC
 * text and rows of cells; SceneWriter takes such rows through addRow, lists in unheld what the
 * scene cannot show, and finish gives the bytes that are imported once more. Rows are compared as
 * text, so a failure prints the cells. Where a writer and an import meet, both must be given the
 * same IrcColours, as a colour number can have a scene colour in one set and none in the other.
 */
#include "ansi/cp437.h"
#include "ansi/sauce.h"
#include "ansi/scene_art.h"
#include "ansi/scene_colours.h"
#include "ansi/scene_export.h"
#include "ansi/scene_import.h"
#include "cells/shown_line.h"
#include "irc/row_text.h"
#include "scene_text.h"
#include "text/document_format.h"

#include <QtTest>

using namespace vextil;
using namespace vextil::ansi;
using vextil::testing::fixtureBytes;
using vextil::testing::fixtureNames;

Q_DECLARE_METATYPE(vextil::ansi::IrcColours)

namespace {

// Art, the end-of-file byte 0x1A, then the record. The size given to the record counts the art
// only, and width is 16 bits, so 60000 fits here and is left to the import to refuse.
std::string sauced(const std::string& art, std::uint16_t width, bool ice = false) {
    Sauce s;
    s.title = QStringLiteral("T");
    s.width = width;
    s.iceColours = ice;
    return art + '\x1a' + sauceBytes(s, std::uint32_t(art.size()));
}

// The rows as they look: reverse taken as the colours it shows, since the shortest writing may
// use it to exchange them.
QString rowsText(const std::vector<irc::Row>& rows) {
    QStringList out;
    for (irc::Row r : rows) {
        for (irc::Cell& c : r)
            if (c.reverse) {
                // The loop variable r is a copy of the row, so the exchange does not reach the
                // caller's cells.
                std::swap(c.fg, c.bg);
                c.reverse = false;
            }
        out << vextil::testing::rowText(r);
    }
    return out.join(QLatin1Char('\n'));
}

// What the art window shows of a UTF-8 text: each line read as UTF-8.
std::vector<irc::Row> shownRows(const std::string& text) {
    std::vector<irc::Row> rows;
    if (text.empty())
        return rows;
    for (const std::string_view line : text::splitLines(text, text::LineBreak::CrLf))
        rows.push_back(cells::showLine(line, irc::Decoding::Utf8).row);
    return rows;
}

// Each fixture of both folders becomes a row for the sixteen colours, and one for the 99 as well
// unless its name says it sets colours of its own. The folder is part of the row's name, so equal
// file names stay apart.
void addFixtureRows() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<IrcColours>("colours");
    for (const char* folder : {"ansilove", "expected"})
        for (const QString& name : fixtureNames(folder)) {
            const QString file = QLatin1String(folder) + QLatin1Char('/') + name;
            QTest::newRow(qPrintable(file + QStringLiteral(" 16"))) << file << IrcColours::Classic;
            // Colours of their own become the nearest of the 99, which no scene colour need import
            // as (see unheld).
            if (!name.startsWith(QLatin1String("sgr_256")) &&
                !name.startsWith(QLatin1String("sgr_rgb")))
                QTest::newRow(qPrintable(file + QStringLiteral(" 99"))) << file << IrcColours::All;
        }
}

} // namespace

class TestAnsiScene : public QObject {
    Q_OBJECT
private slots:
    // Each row is checked both ways. Bytes below 0x20 and 0x7F are control codes in ASCII but have
    // pictures in CP437, so 0x01 must give the face and not U+0001.
    void cp437Glyphs_data() {
        QTest::addColumn<int>("byte");
        QTest::addColumn<uint>("unicode");
        QTest::newRow("face") << 0x01 << 0x263Au;
        QTest::newRow("house 7F") << 0x7F << 0x2302u;
        QTest::newRow("light shade") << 0xB0 << 0x2591u;
        QTest::newRow("full block") << 0xDB << 0x2588u;
        QTest::newRow("lower half") << 0xDC << 0x2584u;
        QTest::newRow("line") << 0xC4 << 0x2500u;
        QTest::newRow("C cedilla") << 0x80 << 0x00C7u;
        QTest::newRow("no-break space") << 0xFF << 0x00A0u;
        QTest::newRow("letter") << 0x41 << 0x0041u;
    }
    void cp437Glyphs() {
        QFETCH(int, byte);
        QFETCH(uint, unicode);
        QCOMPARE(uint(cp437ToUnicode(std::uint8_t(byte))), unicode);
        QCOMPARE(unicodeToCp437(char32_t(unicode)), std::optional<std::uint8_t>(byte));
    }

    void cp437EveryByteComesBack() {
        // Starts at 1 for the reason given below the loop. A character without a byte gives 0
        // through value_or, which b never is, so it fails here.
        for (int b = 1; b < 256; ++b)
            QCOMPARE(int(unicodeToCp437(cp437ToUnicode(std::uint8_t(b))).value_or(0)), b);
        // 0x00 draws nothing, like a space, and a space is written as 0x20.
        QCOMPARE(uint(cp437ToUnicode(0)), uint(U' '));
        QCOMPARE(unicodeToCp437(U'€'), std::nullopt);
        QCOMPARE(unicodeToCp437(U'\0'), std::nullopt);
    }

    // A scene colour is matched separately in the two sets: red 1 becomes 5 among the sixteen but
    // 40 among the 99, where bright red 9 takes 64. White is 0 in both.
    void nearestColours_data() {
        QTest::addColumn<int>("scene");
        QTest::addColumn<int>("classic");
        QTest::addColumn<int>("all");
        QTest::newRow("black") << 0 << 1 << 1;
        QTest::newRow("red") << 1 << 5 << 40;
        QTest::newRow("blue") << 4 << 2 << 48;
        QTest::newRow("grey") << 7 << 15 << 95;
        QTest::newRow("dark grey") << 8 << 14 << 92;
        QTest::newRow("bright red") << 9 << 4 << 64;
        QTest::newRow("yellow") << 11 << 8 << 66;
        QTest::newRow("white") << 15 << 0 << 0;
    }
    void nearestColours() {
        QFETCH(int, scene);
        QFETCH(int, classic);
        QFETCH(int, all);
        QCOMPARE(nearestIrcColour(sceneRgb(scene), IrcColours::Classic), classic);
        QCOMPARE(nearestIrcColour(sceneRgb(scene), IrcColours::All), all);
    }

    // Brown and dark grey both look most like IRC grey among the sixteen: grey goes out as the
    // one nearer to it, brown by a hair in Oklab (0.0213 against 0.0216).
    void sharedColourGoesOutAsTheNearer() {
        QCOMPARE(nearestIrcColour(sceneRgb(3), IrcColours::Classic), 14);
        QCOMPARE(nearestIrcColour(sceneRgb(8), IrcColours::Classic), 14);
        // The way back can give one scene colour only, so a dark grey 8 that came in as 14 goes
        // out as brown 3. That is why the round trip below compares IRC cells and not scene cells.
        QCOMPARE(sceneColourOf(irc::Colour::index(14), IrcColours::Classic), std::optional(3));
        QCOMPARE(sceneColourOf(irc::Colour::index(7), IrcColours::Classic), std::nullopt);
        QCOMPARE(sceneColourOf(irc::Colour::index(41), IrcColours::All), std::optional(3));
    }

    // What the scene's renderer cannot check: the cells expected out, written by hand.
    void expectedCells_data() {
        QTest::addColumn<QString>("name");
        for (const QString& name : fixtureNames(QStringLiteral("expected")))
            QTest::newRow(qPrintable(name)) << name.chopped(4);
    }
    void expectedCells() {
        QFETCH(QString, name);
        const SceneRead read = readScene(fixtureBytes(QStringLiteral("expected/") + name + ".ans"));
        QCOMPARE(read.error, QString());
        QCOMPARE(vextil::testing::sceneText(read.art),
                 vextil::testing::cellsFile(QStringLiteral("expected/") + name + ".cells"));
    }

    void badInput_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        const QString truncated = QStringLiteral(
            "The art ends inside an escape sequence (at byte %1): nothing was imported.");
        // The byte named is the length of the art: abc, escape, [, 1, ; and 3 make 8. In the third
        // case the 0x1A ends the art after 5 bytes, and the record behind it does not count.
        QTest::newRow("escape at the end") << QByteArray("abc\x1b") << truncated.arg(4);
        QTest::newRow("parameters at the end") << QByteArray("abc\x1b[1;3") << truncated.arg(8);
        QTest::newRow("cut by the end-of-file byte")
            << QByteArray::fromStdString(sauced("ab\x1b[3", 80)) << truncated.arg(5);
        QTest::newRow("record wider than any art")
            << QByteArray::fromStdString(sauced("abc\r\n", 60000))
            << QStringLiteral("The SAUCE record gives a width of 60,000 columns; art up to 1,024 "
                              "columns wide can be imported: nothing was imported.");
        QTest::newRow("10 MB file")
            << QByteArray(10 * 1024 * 1024, 'x')
            << QStringLiteral("The file is 10,485,760 bytes; Vextil-Edit holds at most 8 MB "
                              "(8,388,608 bytes): nothing was imported.");
        // At 3,145,728 bytes the file is within the limit, but a full block takes three bytes in
        // UTF-8, which makes over 9 million. The message gives a count just 4 past the limit, not
        // the whole size, as the import gives up once it is over.
        QTest::newRow("text past the capacity")
            << QByteArray(3 * 1024 * 1024, '\xdb')
            << QStringLiteral("The art makes more than 8,388,612 bytes; Vextil-Edit holds at most "
                              "8 MB (8,388,608 bytes): nothing was imported.");
        // Nine bytes can ask for 70,000 lines, so the height has a limit of its own that neither
        // the file's size nor the text's would enforce.
        QTest::newRow("too tall")
            << QByteArray("\x1b[70000Bx")
            << QStringLiteral("The art is taller than 65,535 lines: nothing was imported.");
    }
    void badInput() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const SceneImport imported =
            importScene(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                        IrcColours::Classic, "\r\n");
        QCOMPARE(imported.error, error);
        QCOMPARE(imported.text, std::string());
        QCOMPARE(imported.rows.size(), std::size_t(0));
    }

    // The record's width is the art's, even one its lines do not keep to: the lines wrap at it,
    // as the scene's renderer wraps them (tst_ansi_ansilove draws the same fixture).
    void recordWidthIsFollowed() {
        const SceneRead read = readScene(fixtureBytes(QStringLiteral("ansilove/sauce_lies.ans")));
        QCOMPARE(read.error, QString());
        QCOMPARE(read.art.width, 20);
        QCOMPARE(read.art.rows.size(), std::size_t(7));
        QCOMPARE(read.art.rows[0].size(), std::size_t(20));
        QCOMPARE(read.art.sauce->title, QStringLiteral("Twenty"));
    }

    void recordFields() {
        const SceneImport imported = importScene(
            fixtureBytes(QStringLiteral("ansilove/sauce_width.ans")), IrcColours::Classic, "\n");
        QVERIFY(imported.ok());
        QCOMPARE(imported.width, 40);
        // Parts of the record that are empty drop out with their words: no author, no "by".
        QCOMPARE(sauceCredit(imported.sauce), QStringLiteral("“Forty”"));
        Sauce full;
        full.title = QStringLiteral("Ünïcode");
        full.author = QStringLiteral("someone");
        full.group = QStringLiteral("crew");
        QCOMPARE(sauceCredit(full), QStringLiteral("“Ünïcode” by someone of crew"));
        const std::string bytes = "x\x1a" + sauceBytes(full, 1);
        // One byte of art, the 0x1A, and a record of fixed size; splitSauce must take the last two
        // off the art again.
        QCOMPARE(bytes.size(), std::size_t(2 + kSauceSize));
        QCOMPARE(splitSauce(bytes).sauce->title, full.title);
        QCOMPARE(splitSauce(bytes).sauce->group, full.group);
        QCOMPARE(splitSauce(bytes).art, std::string_view("x"));
    }

    // The art window reads the text as the import's cells; the scene export of those cells
    // imports as the same cells again, with a record that gives the art's width.
    void roundTrip_data() { addFixtureRows(); }
    void roundTrip() {
        QFETCH(QString, file);
        QFETCH(IrcColours, colours);
        const SceneImport first = importScene(fixtureBytes(file), colours, "\r\n");
        QCOMPARE(first.error, QString());
        QCOMPARE(rowsText(shownRows(first.text)), rowsText(first.rows));
        // Number 4 shows why the writer gets the import's colours: among the sixteen it stands for
        // bright red, among the 99 it has no scene colour and would be listed as unheld.
        SceneWriter writer(colours);
        for (const irc::Row& row : first.rows)
            writer.addRow(row);
        // Checked before finish, which gives back an empty string when anything is listed here.
        QCOMPARE(writer.unheld(), QStringList());
        Sauce kept = first.sauce.value_or(Sauce{});
        const std::string out = writer.finish(kept);
        const SceneImport again = importScene(out, colours, "\r\n");
        QCOMPARE(again.error, QString());
        QCOMPARE(rowsText(again.rows), rowsText(first.rows));
        // Starts at 1, so art whose rows are all empty expects a width of 1 and not 0; for rows of
        // 12 and 30 cells it is 30.
        std::size_t widest = 1;
        for (const irc::Row& row : first.rows)
            widest = std::max(widest, row.size());
        QCOMPARE(int(again.sauce->width), int(widest));
        QCOMPARE(again.sauce->title, kept.title);
    }

    void unheld_data() {
        QTest::addColumn<QString>("text"); // the IRC line
        QTest::addColumn<IrcColours>("colours");
        QTest::addColumn<QStringList>("named");
        const auto c = [](const char* s) { return QString::fromUtf8(s); };
        // The euro stands in columns 2 and 4 but is named once, at its first place.
        QTest::newRow("euro") << c("a€b€") << IrcColours::Classic
                              << QStringList{c("“€” (U+20AC) (line 1, column 2)")};
        // CP437 has this arrow, at 0x1A, but that byte ends the art in a file, so the writer must
        // refuse it although unicodeToCp437 finds it.
        QTest::newRow("arrow of the end-of-file byte")
            << c("→") << IrcColours::Classic << QStringList{c("“→” (U+2192) (line 1, column 1)")};
        QTest::newRow("orange among the sixteen")
            << c("a\x03"
                 "07b")
            << IrcColours::Classic << QStringList{c("colour 7 (line 1, column 2)")};
        QTest::newRow("extended colour")
            << c("\x03"
                 "52,01x")
            << IrcColours::All << QStringList{c("colour 52 (line 1, column 1)")};
        QTest::newRow("red among the 99 is not the scene's bright red")
            << c("\x03"
                 "04x")
            << IrcColours::All << QStringList{c("colour 4 (line 1, column 1)")};
        QTest::newRow("hex colour")
            << c("\x04"
                 "123456x")
            << IrcColours::Classic << QStringList{c("colour #123456 (line 1, column 1)")};
        // The codes switch on one after the other and stay on, so the fourth cell has all four;
        // each attribute is named only where it first appears.
        QTest::newRow("attributes")
            << c("\x02"
                 "b\x1di\x1fu\x1es")
            << IrcColours::Classic
            << QStringList{c("bold (line 1, column 1)"), c("italics (line 1, column 2)"),
                           c("underline (line 1, column 3)"),
                           c("strikethrough (line 1, column 4)")};
        QTest::newRow("reverse is only colours") << c("\x03"
                                                      "04,02a\x16"
                                                      "b")
                                                 << IrcColours::Classic << QStringList{};
    }
    void unheld() {
        QFETCH(QString, text);
        QFETCH(IrcColours, colours);
        QFETCH(QStringList, named);
        SceneWriter writer(colours);
        writer.addRow(cells::showLine(text.toStdString(), irc::Decoding::Utf8).row);
        QCOMPARE(writer.unheld(), named);
        // Bytes come out only when nothing was listed, so no art is written with cells left out or
        // changed.
        QCOMPARE(writer.finish({}).empty(), !named.isEmpty());
    }

    void unheldMessageNamesThem() {
        QCOMPARE(unheldMessage({QStringLiteral("bold (line 1, column 1)"),
                                QStringLiteral("colour 7 (line 2, column 3)")}),
                 QStringLiteral("ANSI for the scene cannot hold bold (line 1, column 1), colour 7 "
                                "(line 2, column 3)"));
    }

    // Bright backgrounds set the record's iCE flag; a full-width line is followed by no line
    // break (the scene's viewers would show an empty line), a shorter one by CR LF.
    void exportBytes() {
        SceneWriter writer(IrcColours::Classic);
        writer.addRow(cells::showLine("\x03"
                                      "00,04ab",
                                      irc::Decoding::Utf8)
                          .row);
        writer.addRow(cells::showLine("c", irc::Decoding::Utf8).row);
        writer.addRow(cells::showLine("\x03"
                                      "14d",
                                      irc::Decoding::Utf8)
                          .row);
        Sauce s;
        s.date = QStringLiteral("20261225");
        const std::string out = writer.finish(s);
        const SauceSplit split = splitSauce(out);
        // White on IRC 4 needs 1 for the bright foreground and 5 for the bright background on 41.
        // The widest row has 2 cells, so ab fills its line and gets no break, c gets CR LF, and d
        // is last and gets none. Colour 14 goes out as 33, brown, the nearer of its two scene
        // colours.
        QCOMPARE(split.art, std::string_view("\x1b[0m\x1b[1;5;41mab\x1b[0mc\r\n\x1b[33md"));
        QCOMPARE(split.sauce->iceColours, true);
        QCOMPARE(int(split.sauce->width), 2);
        QCOMPARE(int(split.sauce->height), 3);
    }
};

QTEST_GUILESS_MAIN(TestAnsiScene)
#include "tst_ansi_scene.moc"
