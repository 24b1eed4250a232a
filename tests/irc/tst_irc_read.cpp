/*
 * Checks how the bytes of an IRC line become a row of cells, each with a character, colours,
 * toggles and its place in the line, and when two rows look the same. Lines are written as raw
 * bytes, read by readLine, and mostly compared through rowText, so a failing row shows every cell
 * at once. Colour codes and toggles come first, then the choice between UTF-8 and Windows-1252,
 * byte positions and the palettes. The look tests come last and build on all of this, since both
 * sides are read from bytes before sameLook compares them.
 */
#include "line_bytes.h"
#include "row_text.h"

#include "irc/palette.h"
#include "irc/read_line.h"
#include "irc/same_look.h"

#include <QtTest>

using namespace vextil;
using namespace vextil::irc;
using namespace vextil::testing;

namespace {

// Expected cells are written as character:foreground/background:toggles and joined by "|". D is a
// default colour and "-" means no toggle is on, so "x:4/D:-" is an x in colour 4 on the default
// background.
QString read(const QByteArray& line, Decoding d = Decoding::Auto) {
    return rowText(readLine(view(line), d));
}

} // namespace

class TestIrcRead : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void colourCodes_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("cells");
        QTest::newRow("plain text") << QByteArray("ab") << "a:D/D:-|b:D/D:-";
        QTest::newRow("one digit") << QByteArray("\x03"
                                                 "4x")
                                   << "x:4/D:-";
        // A number takes two digits when it can, and never a third: "100" is colour 10 and then
        // the text "0".
        QTest::newRow("two digits at most") << QByteArray("\x03"
                                                          "100")
                                            << "0:10/D:-";
        // The zero counts as one of the two digits, which is what lets a digit be written as text
        // right after a one-digit colour.
        QTest::newRow("leading zero") << QByteArray("\x03"
                                                    "04"
                                                    "5")
                                      << "5:4/D:-";
        // Both numbers follow the same two-digit rule, so "12,345" is 12 on 34 and then the text
        // "5".
        QTest::newRow("background greedy too") << QByteArray("\x03"
                                                             "12,345")
                                               << "5:12/34:-";
        QTest::newRow("second comma is text") << QByteArray("\x03"
                                                            "1,2,3")
                                              << ",:1/2:-|3:1/2:-";
        // The comma belongs to the code only if a digit follows it. Otherwise it is a cell of its
        // own, already in the new foreground.
        QTest::newRow("comma without digit is text") << QByteArray("\x03"
                                                                   "4,x")
                                                     << ",:4/D:-|x:4/D:-";
        QTest::newRow("comma at the end is text") << QByteArray("\x03"
                                                                "4,")
                                                  << ",:4/D:-";
        QTest::newRow("bare code resets both") << QByteArray("\x03"
                                                             "4,2a\x03"
                                                             "b")
                                               << "a:4/2:-|b:D/D:-";
        // With no foreground digit there is no background either: the code resets both colours and
        // ",5" stays text.
        QTest::newRow("bare code before comma digit") << QByteArray("\x03"
                                                                    "4,2\x03"
                                                                    ",5")
                                                      << ",:D/D:-|5:D/D:-";
        // A code with only a foreground leaves the background alone, unlike a bare code, which
        // resets both.
        QTest::newRow("foreground keeps background") << QByteArray("\x03"
                                                                   "4,2a\x03"
                                                                   "7b")
                                                     << "a:4/2:-|b:7/2:-";
        // 99 sets just the side it is written on: b loses its foreground but keeps background 2,
        // and c gets foreground 5 while its background goes back to the default.
        QTest::newRow("99 is the default") << QByteArray("\x03"
                                                         "4,2a\x03"
                                                         "99b\x03"
                                                         "5,99c")
                                           << "a:4/2:-|b:D/2:-|c:5/D:-";
        QTest::newRow("colour 98") << QByteArray("\x03"
                                                 "98,16x")
                                   << "x:98/16:-";
        QTest::newRow("code at the end takes no cell") << QByteArray("a\x03"
                                                                     "4,5")
                                                       << "a:D/D:-";
        QTest::newRow("hex foreground") << QByteArray("\x04"
                                                      "ff8000x")
                                        << "x:#FF8000/D:-";
        QTest::newRow("hex both") << QByteArray("\x04"
                                                "FF0000,00fF00x")
                                  << "x:#FF0000/#00FF00:-";
        QTest::newRow("hex keeps background") << QByteArray("\x03"
                                                            "4,2\x04"
                                                            "112233x")
                                              << "x:#112233/2:-";
        // Six hex digits are needed. Here g comes after five, so the code resets both colours, the
        // earlier 4,2 included, and the five digits remain as text.
        QTest::newRow("short hex acts as a bare code")
            << QByteArray("\x03"
                          "4,2\x04"
                          "12345g")
            << "1:D/D:-|2:D/D:-|3:D/D:-|4:D/D:-|5:D/D:-|g:D/D:-";
        // The foreground is complete and stands. "4x" is not six hex digits, so the comma and what
        // follows are text in that foreground.
        QTest::newRow("short hex background: comma is text")
            << QByteArray("\x04"
                          "102030,4x")
            << ",:#102030/D:-|4:#102030/D:-|x:#102030/D:-";
    }
    void colourCodes() {
        QFETCH(QByteArray, line);
        QFETCH(QString, cells);
        QCOMPARE(read(line), cells);
    }

    void toggles_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("cells");
        // The codes run bold, italics, underline, strikethrough, reverse, and then bold once more.
        // The second bold switches off only its own toggle, so f still has the other four.
        QTest::newRow("each toggle adds, bold again ends bold")
            << QByteArray("\x02"
                          "a\x1d"
                          "b\x1f"
                          "c\x1e"
                          "d\x16"
                          "e\x02"
                          "f")
            << "a:D/D:B|b:D/D:BI|c:D/D:BIU|d:D/D:BIUS|e:D/D:BIUSR|f:D/D:IUSR";
        // Neither setting nor resetting colours touches the toggles; only the plain code ends
        // colours and toggles together.
        QTest::newRow("colour codes keep the toggles") << QByteArray("\x02\x16\x03"
                                                                     "4a\x03"
                                                                     "b")
                                                       << "a:4/D:BR|b:D/D:BR";
        QTest::newRow("plain ends everything") << QByteArray("\x02\x1f\x03"
                                                             "4,2a\x0f"
                                                             "b")
                                               << "a:4/2:BU|b:D/D:-";
        QTest::newRow("monospace takes no cell") << QByteArray("a\x11"
                                                               "b")
                                                 << "a:D/D:-|b:D/D:-";
        QTest::newRow("7F takes no cell") << QByteArray("a\x7f"
                                                        "b")
                                          << "a:D/D:-|b:D/D:-";
        // A control byte without a meaning of its own shows as the character 0x40 above it, in
        // reverse: 0x01 as A, 0x09 as I. Its cell ignores the current format, but does not end it:
        // x is still bold, 4 on 2.
        QTest::newRow("control as reverse letter, nothing else") << QByteArray("\x02\x03"
                                                                               "4,2\x01\x09"
                                                                               "x")
                                                                 << "A:D/D:R|I:D/D:R|x:4/2:B";
        // The same sum gives characters that are not letters: 0x1B + 0x40 is "[" and 0x1C + 0x40
        // is a backslash.
        QTest::newRow("escape and 1C") << QByteArray("\x1b\x1c") << "[:D/D:R|\\:D/D:R";
        QTest::newRow("trailing spaces are kept") << QByteArray("\x03"
                                                                "4,2  ")
                                                  << " :4/2:-| :4/2:-";
        QTest::newRow("each line starts plain") << QByteArray("x") << "x:D/D:-";
    }
    void toggles() {
        QFETCH(QByteArray, line);
        QFETCH(QString, cells);
        QCOMPARE(read(line), cells);
    }

    void decoding_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("decoding");
        QTest::addColumn<QString>("text");
        // The column holds an int, so the enum is cast here and cast back in decoding().
        const int a = int(Decoding::Auto), u = int(Decoding::Utf8), w = int(Decoding::Cp1252);
        // These two bytes are also a valid UTF-8 pair, so Auto reads them as the one character
        // U+06F2, even if two Windows-1252 characters were meant.
        QTest::newRow("valid UTF-8 pair of 1252 art")
            << QByteArray("\xdb\xb2") << a << QString::fromUtf16(u"\u06f2");
        // One bad byte decides for the whole line: the pair that was one character above now gives
        // two.
        QTest::newRow("invalid UTF-8: whole line 1252")
            << QByteArray("\xdb\xb2\xc0") << a << QString::fromUtf16(u"\u00db\u00b2\u00c0");
        QTest::newRow("lone C0 is 1252")
            << QByteArray("\xc0") << a << QString::fromUtf16(u"\u00c0");
        QTest::newRow("1252 high bytes")
            << QByteArray("\x80\x99\xb1") << a << QString::fromUtf16(u"\u20ac\u2122\u00b1");
        // Windows-1252 gives these five bytes no character. Each still takes a cell, so the
        // columns after it do not shift.
        QTest::newRow("undefined 1252 bytes")
            << QByteArray("\x81\x8d\x8f\x90\x9d") << a
            << QString::fromUtf16(u"\ufffd\ufffd\ufffd\ufffd\ufffd");
        // Codes are taken out between characters without spoiling the UTF-8 around them, and the
        // digit 4 belongs to the colour code, so only the two blocks remain.
        QTest::newRow("codes among UTF-8") << QByteArray("\x03"
                                                         "4\xe2\x96\x88\x02\xe2\x96\x91")
                                           << a << QString::fromUtf16(u"\u2588\u2591");
        QTest::newRow("forced 1252 on valid UTF-8")
            << QByteArray("\xdb\xb2") << w << QString::fromUtf16(u"\u00db\u00b2");
        // Each bad byte gives its own replacement character: one for C0 and two for the cut-off
        // pair E2 96, not one for the pair.
        QTest::newRow("forced UTF-8 on bad bytes")
            << QByteArray("a\xc0"
                          "b\xe2\x96")
            << u << QString::fromUtf16(u"a\ufffdb\ufffd\ufffd");
        QTest::newRow("4-byte UTF-8")
            << QByteArray("\xf0\x9f\x98\x80") << a << QString::fromUtf16(u"\U0001F600");
    }
    void decoding() {
        QFETCH(QByteArray, line);
        QFETCH(int, decoding);
        QFETCH(QString, text);
        QString chars;
        for (const Cell& c : readLine(view(line), Decoding(decoding))) {
            const char32_t ch = c.ch;
            // Converting from UCS-4 turns a character past U+FFFF into a surrogate pair, as in the
            // UTF-16 text it is compared with.
            chars += QString::fromUcs4(&ch, 1);
        }
        QCOMPARE(chars, text);
    }

    void utf8Validity_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ASCII and controls") << QByteArray("a\x03"
                                                          "4\x01")
                                            << true;
        // The last four bytes are U+10FFFF, the highest code point, so this row and the one for F4
        // 90 80 80 hold the limit from both sides.
        QTest::newRow("two to four bytes")
            << QByteArray("\xc3\xa9\xe2\x82\xac\xf4\x8f\xbf\xbf") << true;
        // Overlong forms write a character in more bytes than it needs: C0 80 would be U+0000, and
        // E0 80 AF below would be "/".
        QTest::newRow("overlong") << QByteArray("\xc0\x80") << false;
        QTest::newRow("overlong three") << QByteArray("\xe0\x80\xaf") << false;
        // ED A0 80 would be U+D800, half of a surrogate pair, which UTF-8 does not allow.
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false;
        QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
        QTest::newRow("cut short") << QByteArray("a\xe2\x96") << false;
        QTest::newRow("stray continuation") << QByteArray("\x80") << false;
    }
    void utf8Validity() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QCOMPARE(isValidUtf8(view(bytes)), valid);
    }

    // Each cell points at the bytes of its character, past the codes in front of it.
    void bytePositions() {
        // The colour code takes bytes 0 to 4, so a is at 5 and the two-byte character at 6. Bold
        // and 7F at 8 and 9 take no cell, which puts b at 10. The literal is split before b
        // because "\x7fb" would be a single escape.
        const QByteArray line("\x03"
                              "4,12a\xc3\xa9\x02\x7f"
                              "b");
        QList<QPair<int, int>> got;
        for (const Cell& c : readLine(view(line)))
            got << qMakePair(int(c.byteStart), int(c.byteLength));
        const QList<QPair<int, int>> want{{5, 1}, {6, 2}, {10, 1}};
        QCOMPARE(got, want);
        // The same two bytes are two cells in Windows-1252, at 2 and 3, so positions depend on the
        // decoding and not only on the codes.
        const Row cp = readLine(view(QByteArray("\x03"
                                                "1\xc3\xa9")),
                                Decoding::Cp1252);
        QCOMPARE(cp.size(), std::size_t(2));
        QCOMPARE(int(cp[1].byteStart), 3);
    }

    void palette_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<uint>("rgb");
        QTest::addColumn<int>("xterm");
        QTest::newRow("white") << 0 << 0xFFFFFFu << 15;
        QTest::newRow("navy") << 2 << 0x00007Fu << 4;
        QTest::newRow("light grey") << 15 << 0xD2D2D2u << 7;
        QTest::newRow("first extended") << 16 << 0x470000u << 52;
        QTest::newRow("row 52") << 52 << 0xFF0000u << 196;
        QTest::newRow("row 76") << 76 << 0xFF9C9Cu << 217;
        QTest::newRow("black of the greys") << 88 << 0x000000u << 16;
        QTest::newRow("last") << 98 << 0xFFFFFFu << 231;
        // The zero returned for 99 is also the value of black, colour 88. Only the -1 from
        // xtermIndexOf tells that there is no such colour.
        QTest::newRow("99 is no colour") << 99 << 0u << -1;
    }
    void palette() {
        QFETCH(int, n);
        QFETCH(uint, rgb);
        QFETCH(int, xterm);
        QCOMPARE(rgbOf(n), rgb);
        QCOMPARE(xtermIndexOf(n), xterm);
    }

    void xtermPalette() {
        QCOMPARE(xtermRgb(9), 0xFF0000u);
        QCOMPARE(xtermRgb(196), 0xFF0000u);
        QCOMPARE(xtermRgb(16), 0x000000u);
        QCOMPARE(xtermRgb(231), 0xFFFFFFu);
        // Indexes 16 to 231 form a cube of 6 x 6 x 6: 67 - 16 = 51 = 1 * 36 + 2 * 6 + 3. Steps 1,
        // 2 and 3 are 5F, 87 and AF.
        QCOMPARE(xtermRgb(67), 0x5F87AFu);
        // Greys start at 232 with the value 8 and rise by 10: the twelfth step after it is 8 + 120
        // = 128, or 0x80.
        QCOMPARE(xtermRgb(244), 0x808080u);
    }

    void look_data() {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("foreground of a space is not seen") << QByteArray("\x03"
                                                                         "4,2 ")
                                                           << QByteArray("\x03"
                                                                         "5,2 ")
                                                           << true;
        QTest::newRow("background of a space is seen") << QByteArray("\x03"
                                                                     "4,2 ")
                                                       << QByteArray("\x03"
                                                                     "4,3 ")
                                                       << false;
        // The line under the space is drawn in the foreground colour, so the foreground now
        // counts. The struck space below follows the same rule.
        QTest::newRow("underlined space shows its foreground") << QByteArray("\x1f\x03"
                                                                             "4,2 ")
                                                               << QByteArray("\x1f\x03"
                                                                             "5,2 ")
                                                               << false;
        QTest::newRow("struck space shows its foreground") << QByteArray("\x1e\x03"
                                                                         "4,2 ")
                                                           << QByteArray("\x1e\x03"
                                                                         "5,2 ")
                                                           << false;
        QTest::newRow("underline on a space shows")
            << QByteArray("\x1f ") << QByteArray(" ") << false;
        QTest::newRow("bold and italics on a space do not")
            << QByteArray("\x02\x1d ") << QByteArray(" ") << true;
        QTest::newRow("bold on a letter does") << QByteArray("\x02x") << QByteArray("x") << false;
        // Reverse turns foreground 4 into the background that shows. The other side of the pair, 2
        // against 1, cannot be seen on a space.
        QTest::newRow("reversed space shows its foreground as background") << QByteArray("\x16\x03"
                                                                                         "4,2 ")
                                                                           << QByteArray("\x03"
                                                                                         "1,4 ")
                                                                           << true;
        QTest::newRow("reverse is the colours exchanged") << QByteArray("\x16\x03"
                                                                        "4,2x")
                                                          << QByteArray("\x03"
                                                                        "2,4x")
                                                          << true;
        // Reversed defaults put the default background colour on the letter, which no colour
        // number can name. This is why reverse cannot always be replaced by exchanged colours.
        QTest::newRow("default foreground is not default background")
            << QByteArray("\x16x") << QByteArray("x") << false;
        // The backgrounds agree at 4, but the letter is in the default background colour on one
        // side and in the default foreground colour on the other.
        QTest::newRow("reversed default is no colour pair") << QByteArray("\x16\x03"
                                                                          "4x")
                                                            << QByteArray("\x03"
                                                                          "99,4x")
                                                            << false;
        QTest::newRow("99 equals default") << QByteArray("\x03"
                                                         "99,99x")
                                           << QByteArray("x") << true;
        QTest::newRow("different characters") << QByteArray("x") << QByteArray("y") << false;
        // The extra space shows nothing, yet rows of different length are never alike.
        QTest::newRow("different lengths") << QByteArray("x") << QByteArray("x ") << false;
    }
    void look() {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, same);
        // Both orders are tried, since the answer must not depend on which row comes first.
        QCOMPARE(sameLook(readLine(view(a)), readLine(view(b))), same);
        QCOMPARE(sameLook(readLine(view(b)), readLine(view(a))), same);
    }
};

// Runs the slots without a GUI application. The moc output is included below because the Q_OBJECT
// class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestIrcRead)
#include "tst_irc_read.moc"
