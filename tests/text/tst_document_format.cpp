/*
 * Pins down how a document's bytes are read as an encoding and a line break, how each is converted
 * to the other kind, and when a conversion is refused. It also checks the UTF-8 helpers beneath
 * this, with the fast validity check held against a slow one, and the file that keeps the encoding
 * for new documents. A test with a _data partner runs once for each row of it; the tests share no
 * state, so they can run singly.
 */
#include "files/format_preference.h"
#include "text/document_format.h"
#include "text/format_conversion.h"
#include "text/utf8.h"
#include "text/utf8_blocks.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <random>
#include <string>
#include <vector>

using namespace vextil;
using namespace vextil::text;

// Test columns travel as QVariant, which has to know both types. The macro must stand outside any
// namespace, hence the full name.
Q_DECLARE_METATYPE(vextil::text::DocumentFormat)
Q_DECLARE_METATYPE(std::string)

namespace {

DocumentFormat fmt(Encoding e, LineBreak b) {
    return DocumentFormat{e, b};
}

} // namespace

class TstDocumentFormat : public QObject {
    Q_OBJECT
private slots:
    // The rows add up to two separate rules. The encoding is UTF-8 when the bytes are valid UTF-8
    // and hold something beyond ASCII, otherwise Windows-1252. The line break is LF when there is
    // an LF but no CR LF pair, otherwise CR LF, also for text without any break.
    void detection_data() {
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<DocumentFormat>("expected");
        const auto u = Encoding::Utf8;
        const auto w = Encoding::Cp1252;
        const auto crlf = LineBreak::CrLf;
        const auto lf = LineBreak::Lf;
        QTest::newRow("empty") << std::string() << fmt(w, crlf);
        // The literal is split because a hex escape takes in every hex digit that follows: "\x034"
        // would be the one character 0x34.
        QTest::newRow("ascii with codes") << std::string("\x03"
                                                         "4,1hi\x02\x0F")
                                          << fmt(w, crlf);
        QTest::newRow("ascii lf") << std::string("a\nb\n") << fmt(w, lf);
        QTest::newRow("block") << std::string("\xE2\x96\x88") << fmt(u, crlf);
        QTest::newRow("block lf") << std::string("\x03"
                                                 "4\xE2\x96\x80\nx\n")
                                  << fmt(u, lf);
        QTest::newRow("4-byte") << std::string("\xF0\x9F\x98\x80\r\n") << fmt(u, crlf);
        // The byte order mark is itself a valid three-byte character, so it makes a document UTF-8
        // even with nothing but ASCII after it.
        QTest::newRow("bom only") << std::string("\xEF\xBB\xBF") << fmt(u, crlf);
        QTest::newRow("bom lf") << std::string("\xEF\xBB\xBFhi\n") << fmt(u, lf);
        // Windows-1252 art that happens to form a UTF-8 pair reads as UTF-8, as clients read it.
        QTest::newRow("DB B2 pair") << std::string("\xDB\xB2") << fmt(u, crlf);
        QTest::newRow("lone C0") << std::string("\xC0") << fmt(w, crlf);
        QTest::newRow("cut 3-byte") << std::string("\xE2\x96") << fmt(w, crlf);
        // C1 81 would decode to 0x41, which is 'A' and must be written in one byte.
        QTest::newRow("overlong") << std::string("\xC1\x81") << fmt(w, crlf);
        QTest::newRow("overlong 3") << std::string("\xE0\x80\x80") << fmt(w, crlf);
        QTest::newRow("surrogate") << std::string("\xED\xA0\x80") << fmt(w, crlf);
        // These four bytes would decode to 0x110000, one past the last code point.
        QTest::newRow("past 10FFFF") << std::string("\xF4\x90\x80\x80") << fmt(w, crlf);
        // One bad byte decides the encoding of the whole text, whatever was valid before it; the
        // line break is still judged on its own.
        QTest::newRow("valid then bad") << std::string("\xE2\x96\x88\xFF\n") << fmt(w, lf);
        // A single CR LF outweighs any bare LF, which then counts as a character.
        QTest::newRow("one crlf among lf") << std::string("a\nb\r\nc\n") << fmt(w, crlf);
        QTest::newRow("lone cr") << std::string("a\rb") << fmt(w, crlf);
        // In this order the two are no pair: the LF breaks the line and the CR is a character.
        QTest::newRow("lf cr") << std::string("a\n\rb") << fmt(w, lf);
    }
    void detection() {
        QFETCH(std::string, bytes);
        QFETCH(DocumentFormat, expected);
        const DocumentFormat got = detectFormat(bytes);
        QCOMPARE(int(got.encoding), int(expected.encoding));
        QCOMPARE(int(got.lineBreak), int(expected.lineBreak));
    }

    // The tag names only what departs from Windows-1252 with CR LF, the encoding before the line
    // break, each part with its own leading space.
    void captionTags() {
        QCOMPARE(captionTag({}), QString());
        QCOMPARE(captionTag(fmt(Encoding::Utf8, LineBreak::CrLf)), QStringLiteral(" [UTF-8]"));
        QCOMPARE(captionTag(fmt(Encoding::Cp1252, LineBreak::Lf)), QStringLiteral(" [LF]"));
        QCOMPARE(captionTag(fmt(Encoding::Utf8, LineBreak::Lf)), QStringLiteral(" [UTF-8] [LF]"));
    }

    void utf8Lengths() {
        // Characters of one to four bytes, starting at offsets 0, 1, 3 and 6; the offsets below
        // refer to these.
        const std::string s = "a\xC3\xA9\xE2\x96\x88\xF0\x9F\x98\x80";
        QCOMPARE(utf8::charLength(s, 0), 1);
        QCOMPARE(utf8::charLength(s, 1), 2);
        QCOMPARE(utf8::charLength(s, 2), 0); // a continuation byte starts nothing
        QCOMPARE(utf8::charLength(s, 3), 3);
        QCOMPARE(utf8::charLength(s, 6), 4);
        QCOMPARE(utf8::decodeAt(s, 6, 4), char32_t(0x1F600));
        QCOMPARE(utf8::countChars(s), std::size_t(4));
        QCOMPARE(utf8::encode(0x1F600), std::string("\xF0\x9F\x98\x80"));
        QCOMPARE(utf8::encode(0x2588), std::string("\xE2\x96\x88"));
        // The answer is where the cut character starts, 5, not where the unfitting 'x' stands, 7.
        QCOMPARE(utf8::firstInvalid("ab\xE2\x96\x88\xE2\x96x"), std::size_t(5));
        // Offset 6 follows the block at 3 to 5. In UTF-8 the step back covers all three bytes, in
        // Windows-1252 just one.
        QCOMPARE(previousCharStart(s, 6, Encoding::Utf8), std::size_t(3));
        QCOMPARE(previousCharStart(s, 6, Encoding::Cp1252), std::size_t(5));
    }

    // The check of many bytes at a time against the rules applied character by character, over
    // texts long enough for several stretches of 64 bytes, so that errors and characters fall
    // on their seams and at the very end.
    void firstInvalidMatchesCharacterByCharacter() {
        // Mostly the first and last characters of each length: U+0080 and U+07FF for two bytes,
        // U+FFFF for three, U+10000 and U+10FFFF for four, and U+D7FF just below the surrogates.
        const std::vector<std::string> valid = {"a",
                                                "\r\n",
                                                "\xC2\x80",
                                                "\xDF\xBF",
                                                "\xE0\xA0\x80",
                                                "\xE2\x96\x88",
                                                "\xED\x9F\xBF",
                                                "\xEF\xBF\xBF",
                                                "\xF0\x90\x80\x80",
                                                "\xF0\x9F\x98\x80",
                                                "\xF4\x8F\xBF\xBF"};
        // Overlong forms, surrogates, past U+10FFFF, stray and missing continuations.
        const std::vector<std::string> invalid = {"\xC0\x80",
                                                  "\xC1\xBF",
                                                  "\xE0\x9F\xBF",
                                                  "\xED\xA0\x80",
                                                  "\xF0\x8F\xBF\xBF",
                                                  "\xF4\x90\x80\x80",
                                                  "\xF5\x80\x80\x80",
                                                  "\x80",
                                                  "\xBF",
                                                  "\xFE",
                                                  "\xFF",
                                                  "\xC3",
                                                  "\xE2\x96",
                                                  "\xF0\x9F\x98"};
        // The slow reference: it steps from character to character and returns the start of the
        // first one that charLength() rejects with 0, or npos.
        auto byCharacter = [](std::string_view s) {
            for (std::size_t i = 0; i < s.size();) {
                const int n = utf8::charLength(s, i);
                if (n == 0)
                    return i;
                i += static_cast<std::size_t>(n);
            }
            return std::string_view::npos;
        };
        // The fixed seed gives the same texts on each run, so a failure can be repeated.
        std::mt19937 rng(29);
        for (int round = 0; round < 20000; ++round) {
            std::string s;
            // Up to 119 pieces of one to four bytes: the texts run from empty to at most 476
            // bytes.
            const int pieces = static_cast<int>(rng() % 120);
            // About one piece in fifty is bad, so many texts stay valid throughout. Bad pieces can
            // also join into a good character, as E2 96 followed by 80 does; what is expected
            // therefore comes from byCharacter and not from the pieces drawn.
            for (int k = 0; k < pieces; ++k)
                s +=
                    rng() % 50 == 0 ? invalid[rng() % invalid.size()] : valid[rng() % valid.size()];
            QCOMPARE(utf8::firstInvalid(s), byCharacter(s));
            // Each block path, where the processor has it, passes over no error (but the start of
            // a character the stretch cuts short) and finds one wherever there is one: the
            // 16-byte path too, which this machine may not take.
            for (const auto stretch :
                 {utf8::firstSuspectStretch(s), utf8::firstSuspectStretch16(s)})
                if (stretch) {
                    const std::size_t error = byCharacter(s);
                    QCOMPARE(*stretch == std::string_view::npos, error == std::string_view::npos);
                    // A character may start up to three bytes before the stretch in which its
                    // fault shows. With F0 9F 98 at 61 to 63 and a wrong byte at 64, the error is
                    // at 61 and the stretch may be the one at 64, which is 61 + 3.
                    if (error != std::string_view::npos)
                        QVERIFY(*stretch <= error + 3);
                }
        }
    }

    void splitting() {
        using V = std::vector<std::string_view>;
        // Text that ends in a break has an empty last line. The extra parentheses keep the macro
        // from splitting its arguments at the commas inside the braces.
        QCOMPARE(splitLines("a\r\nb\nc\r\n", LineBreak::CrLf), (V{"a", "b\nc", ""}));
        // Split at LF alone, the CR stays behind as the last character of its line.
        QCOMPARE(splitLines("a\r\nb\nc\r\n", LineBreak::Lf), (V{"a\r", "b", "c\r", ""}));
        QCOMPARE(splitLines("", LineBreak::Lf), (V{""}));
    }

    void lineBreakConversion_data() {
        QTest::addColumn<std::string>("crlf");
        QTest::addColumn<std::string>("lf");
        // Each pair must convert both ways, so the first column has no lone LF and the second no
        // CR in front of an LF; those cases are in lineBreakConversionEdges().
        QTest::newRow("plain") << std::string("a\r\nb\r\n") << std::string("a\nb\n");
        QTest::newRow("codes and blocks") << std::string("\x03"
                                                         "4\xE2\x96\x88\r\n\x02\r\n")
                                          << std::string("\x03"
                                                         "4\xE2\x96\x88\n\x02\n");
        QTest::newRow("empty lines") << std::string("\r\n\r\n") << std::string("\n\n");
        QTest::newRow("lone cr stays") << std::string("a\rb\r\n") << std::string("a\rb\n");
        QTest::newRow("none") << std::string("abc") << std::string("abc");
    }
    void lineBreakConversion() {
        QFETCH(std::string, crlf);
        QFETCH(std::string, lf);
        QCOMPARE(convertLineBreaks(crlf, LineBreak::CrLf, LineBreak::Lf), lf);
        QCOMPARE(convertLineBreaks(lf, LineBreak::Lf, LineBreak::CrLf), crlf);
    }

    // The first case cannot be undone: "a\nb\n" turned back would be "a\r\nb\r\n", with two breaks
    // where there was one.
    void lineBreakConversionEdges() {
        // A lone LF was a character of a CR LF document; in an LF one it breaks the line.
        QCOMPARE(convertLineBreaks("a\nb\r\n", LineBreak::CrLf, LineBreak::Lf),
                 std::string("a\nb\n"));
        // A CR in front of an LF was a character of an LF document and stays one.
        QCOMPARE(convertLineBreaks("a\r\nb", LineBreak::Lf, LineBreak::CrLf),
                 std::string("a\r\r\nb"));
    }

    void encodingRoundTrip() {
        // Every byte but the line break pair, through UTF-8 and back.
        std::string all;
        // In ascending order 0x0A comes before 0x0D, so the text holds both bytes but no CR LF.
        for (int b = 0; b < 256; ++b)
            all.push_back(static_cast<char>(b));
        const DocumentFormat w;
        const EncodingConversion up = convertEncoding(all, w, Encoding::Utf8);
        QVERIFY(up.bytes);
        QVERIFY(utf8::isValid(*up.bytes));
        // One character for each byte, including those that Windows-1252 leaves unassigned, such
        // as 0x81; they have to survive the way back too.
        QCOMPARE(utf8::countChars(*up.bytes), std::size_t(256));
        // The 128 ASCII bytes before it stay one byte each, so byte 0x80 still starts at offset
        // 0x80.
        QCOMPARE(up.bytes->substr(0x80, 3), std::string("\xE2\x82\xAC")); // 0x80 is the euro
        const EncodingConversion down =
            convertEncoding(*up.bytes, fmt(Encoding::Utf8, LineBreak::CrLf), Encoding::Cp1252);
        QVERIFY(down.bytes);
        QCOMPARE(*down.bytes, all);
    }

    void encodingRefusals_data() {
        QTest::addColumn<std::string>("bytes");
        // Cast to LineBreak in encodingRefusals(): 0 for the rows read with CR LF, 1 for the one
        // with LF. Reordering that enum would change what the rows mean.
        QTest::addColumn<int>("lineBreak");
        QTest::addColumn<uint>("codePoint");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::newRow("block first") << std::string("\xE2\x96\x88") << 0 << 0x2588u << 1 << 1;
        QTest::newRow("after fitting chars")
            << std::string("\x03"
                           "4\xC3\xA9x\r\nab\xF0\x9F\x98\x80\xE2\x96\x88")
            << 0 << 0x1F600u << 2 << 3;
        QTest::newRow("lf lines") << std::string("a\n\nbc\xE2\x96\x80") << 1 << 0x2580u << 3 << 3;
        // Byte 0x80 is the euro in Windows-1252, so U+0080 has no byte although its number would
        // fit in one.
        QTest::newRow("C1 without byte") << std::string("\xC2\x80") << 0 << 0x80u << 1 << 1;
    }
    void encodingRefusals() {
        QFETCH(std::string, bytes);
        QFETCH(int, lineBreak);
        QFETCH(uint, codePoint);
        QFETCH(int, line);
        QFETCH(int, column);
        const EncodingConversion c =
            convertEncoding(bytes, fmt(Encoding::Utf8, LineBreak(lineBreak)), Encoding::Cp1252);
        // A single misfit leaves no bytes at all, so a caller cannot take a half-converted text
        // for a result.
        QVERIFY(!c.bytes);
        QCOMPARE(uint(c.misfit.codePoint), codePoint);
        QCOMPARE(c.misfit.line, std::int64_t(line));
        QCOMPARE(c.misfit.column, std::int64_t(column));
    }

    void refusalMessageNamesTheCharacter() {
        const QString m = misfitMessage({0x2588, 2, 7});
        QCOMPARE(m, QStringLiteral("Line 2, column 7 holds \"\u2588\" (U+2588), which "
                                   "Windows-1252 has no byte for: nothing was converted."));
        // A code point above U+FFFF takes two QString units, yet the message must give it as one
        // number.
        QVERIFY(misfitMessage({0x1F600, 1, 1}).contains(QStringLiteral("(U+1F600)")));
    }

    void outsideText() {
        const QString text = QStringLiteral("\u2588a\u00E9");
        QCOMPARE(bytesFromText(text, Encoding::Utf8), std::string("\xE2\x96\x88"
                                                                  "a\xC3\xA9"));
        // Unlike convertEncoding(), this does not refuse: a character without a byte becomes '?'
        // and the rest goes through.
        QCOMPARE(bytesFromText(text, Encoding::Cp1252), std::string("?a\xE9"));
        QCOMPARE(textFromBytes("\xE2\x96\x88\x03", Encoding::Utf8), QStringLiteral("\u2588\x03"));
    }

    void newDocumentPreference() {
        QTemporaryDir dir;
        const QString settings = dir.filePath(QStringLiteral("conf/vextil.ini"));
        const QString path = files::formatPreferencePath(settings);
        QCOMPARE(QFileInfo(path).dir().absolutePath(), dir.filePath(QStringLiteral("conf")));
        QVERIFY(path != settings);
        // No file has been written yet, so this is the default.
        QCOMPARE(files::readNewDocumentEncoding(path), Encoding::Cp1252);
        // Nothing in this test makes the conf folder, so the write has to succeed without one
        // being there beforehand.
        QVERIFY(files::writeNewDocumentEncoding(path, Encoding::Utf8));
        QCOMPARE(files::readNewDocumentEncoding(path), Encoding::Utf8);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("UTF-8\r\n"));
        // The same QFile is opened again for writing below, which fails while it is still open.
        f.close();
        QVERIFY(files::writeNewDocumentEncoding(path, Encoding::Cp1252));
        QCOMPARE(files::readNewDocumentEncoding(path), Encoding::Cp1252);
        // Anything else in the file is the default.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("utf8?\r\n");
        f.close();
        QCOMPARE(files::readNewDocumentEncoding(path), Encoding::Cp1252);
    }
};

// These tests need no window system, so a QCoreApplication is enough. The include below brings in
// moc's output, which a Q_OBJECT class defined in a .cpp file needs.
QTEST_GUILESS_MAIN(TstDocumentFormat)
#include "tst_document_format.moc"
