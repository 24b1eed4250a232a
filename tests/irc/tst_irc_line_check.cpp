/*
 * Checks how a line of IRC art is judged before it is played into a channel: how many bytes fit,
 * what a typed line sends, which colour codes clients may misread, and which warnings result. Each
 * test slot takes its rows from the slot of the same name ending in _data, so the two names and
 * the QFETCH names must stay in step with the columns. The smaller functions are tested first; the
 * findings test then runs checkLine, whose messages depend on the same limit, sent text and
 * ambiguous codes. Messages are compared as whole lists, so an extra warning fails a row just as a
 * missing one does.
 */
#include "line_bytes.h"
#include "row_text.h"

#include "irc/line_check.h"
#include "irc/message_limit.h"
#include "irc/read_line.h"

#include <QtTest>

using namespace vextil;
using namespace vextil::irc;
using namespace vextil::testing;

namespace {

// '^' stands for the colour code, '*' for bold.
std::string codes(std::string s) {
    // One character is replaced by one byte, so positions counted in the readable form are also
    // the byte positions in the real line. The "at" column relies on this.
    for (char& c : s) {
        if (c == '^')
            c = 0x03;
        else if (c == '*')
            c = 0x02;
    }
    return s;
}

QStringList texts(const std::vector<Finding>& found) {
    QStringList out;
    // Only the wording is kept here; findings() checks the line numbers on its own.
    for (const Finding& f : found)
        out << QString::fromStdString(f.text);
    return out;
}

} // namespace

class TestIrcLineCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void limit() {
        // 510 - len(":artist!" + 10 + "@" + 63 + " PRIVMSG #art :")
        QCOMPARE(playbackLimit("artist", "#art"), 413);
        // The last two arguments take the place of the assumed 10 bytes of user name and 63 of
        // host: 10 - 3 gives back 7 bytes and 63 - 9 gives back 54, so 474 fit.
        QCOMPARE(playbackLimit("artist", "#art", 3, 9), 413 + 7 + 54);
        // The terms are ":", the nick, "!", user, "@", host, " PRIVMSG ", the channel and " :".
        // They add up to 104, which leaves 406.
        QCOMPARE(playbackLimit("a", "#longchannelname"),
                 510 - 1 - 1 - 1 - 10 - 1 - 63 - 9 - 16 - 2);
    }

    void sent_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("sends");
        QTest::addColumn<QByteArray>("text");
        // Literals are split after a code because a hex escape swallows the hex digits behind it:
        // "\x034" would be the single byte 0x34, not 0x03 and then "4".
        QTest::newRow("art as it is") << QByteArray("\x03"
                                                    "4,2 x")
                                      << true
                                      << QByteArray("\x03"
                                                    "4,2 x");
        // A space that shows at the end gets a plain code after it, as playback sends it.
        QTest::newRow("art ending in a coloured space") << QByteArray("\x03"
                                                                      "4,2 x ")
                                                        << true
                                                        << QByteArray("\x03"
                                                                      "4,2 x \x0F");
        // The space at the end belongs to the message and is kept. It has the default look, so no
        // plain code is added after it.
        QTest::newRow("say") << QByteArray("/say hi ") << true << QByteArray("hi ");
        QTest::newRow("say in capitals") << QByteArray("/SAY hi") << true << QByteArray("hi");
        QTest::newRow("say nothing") << QByteArray("/say ") << false << QByteArray();
        QTest::newRow("say alone") << QByteArray("/say") << false << QByteArray();
        QTest::newRow("me") << QByteArray("/me waves") << true
                            << QByteArray("\x01"
                                          "ACTION waves\x01");
        QTest::newRow("other command") << QByteArray("/join #art") << false << QByteArray();
        QTest::newRow("say run on is a command") << QByteArray("/sayhi") << false << QByteArray();
        // A slash alone does not make a command. Here a backslash follows it, and the line is sent
        // whole, with its slash.
        QTest::newRow("slash art is text")
            << QByteArray("/\\ /\\") << true << QByteArray("/\\ /\\");
        QTest::newRow("empty line") << QByteArray() << false << QByteArray();
    }
    void sent() {
        QFETCH(QByteArray, line);
        QFETCH(bool, sends);
        QFETCH(QByteArray, text);
        const auto got = sentText(std::string_view(line.constData(), std::size_t(line.size())));
        QCOMPARE(got.has_value(), sends);
        // Rows that send nothing leave the text column empty, and it is not compared for them.
        if (got)
            QCOMPARE(bytes(*got), text);
        // Sending nothing is not the same as being another command: "/say", "/say " and the empty
        // line send nothing, yet isOtherCommand must be false for them. Only the /join and /sayhi
        // rows expect true, so a new command row needs its prefix added here.
        QCOMPARE(isOtherCommand(std::string_view(line.constData(), std::size_t(line.size()))),
                 line.startsWith("/j") || line.startsWith("/sayhi"));
    }

    void ambiguous_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QList<int>>("at");
        QTest::addColumn<QString>("rewritten");
        // Colour 45 is a valid reading, but 4 followed by the text "5" may have been meant. The
        // zero fills the two-digit limit, so the 5 can no longer join the number.
        QTest::newRow("one digit ran into the text") << "^45x" << QList<int>{0} << "^045x";
        QTest::newRow("leading zero is meant") << "^045" << QList<int>{} << "^045";
        QTest::newRow("a number the boxes write") << "^15x" << QList<int>{} << "^15x";
        QTest::newRow("99 is the default") << "^99x" << QList<int>{} << "^99x";
        QTest::newRow("background ran into the text") << "^4,55" << QList<int>{0} << "^4,055";
        QTest::newRow("foreground ran on, comma follows") << "^45,6x" << QList<int>{0} << "^045,6x";
        // Two bold codes cancel each other and take no cell, but they part the bare code from the
        // comma, so ",5" cannot be taken for a background.
        QTest::newRow("reset before comma and digit") << "a^,5" << QList<int>{1} << "a^**,5";
        QTest::newRow("reset before comma and letter") << "a^,x" << QList<int>{} << "a^,x";
        // Positions are those of the code byte in the line before rewriting: ^77 starts at 5 and
        // the last bare code at 14. The codes with one digit before a letter or comma stay as they
        // are.
        QTest::newRow("several") << "^4,2a^77b^3,2c^,1" << QList<int>{5, 14}
                                 << "^4,2a^077b^3,2c^**,1";
        QTest::newRow("code at the end") << "x^" << QList<int>{} << "x^";
    }
    void ambiguous() {
        QFETCH(QString, line);
        QFETCH(QList<int>, at);
        QFETCH(QString, rewritten);
        const std::string s = codes(line.toStdString());
        QList<int> got;
        for (std::size_t p : ambiguousColourCodes(s))
            got << int(p);
        QCOMPARE(got, at);
        const std::string r = rewriteTwoDigit(s);
        QCOMPARE(bytes(r), bytes(codes(rewritten.toStdString())));
        // Rewriting must settle the matter in one pass, leaving nothing that would be reported
        // again.
        QVERIFY(ambiguousColourCodes(r).empty());
    }

    // The rewritten code reads as its first digit, and the second digit is text again.
    void rewriteReadsAsMeant() {
        // Unrewritten, ^45 would set colour 45 and its 5 would not appear as a cell. As ^045 it
        // gives a cell "5" in colour 4 on the kept background 2.
        const std::string r = rewriteTwoDigit(codes("^4,2a^45 ^4,55"));
        QCOMPARE(rowText(readLine(r)), "a:4/2:-|5:4/2:-| :4/2:-|5:4/5:-");
    }

    void findings_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("cp1252");
        QTest::addColumn<QStringList>("texts");
        const QByteArray x500(500, 'x');
        QTest::newRow("too long") << x500 << true << QStringList{"line 12: 500 bytes, 413 fit"};
        // The limit itself still fits: 413 bytes pass without a finding.
        QTest::newRow("fits") << QByteArray(413, 'x') << true << QStringList{};
        QTest::newRow("say counts what it sends")
            << "/say " + QByteArray(413, 'x') << true << QStringList{};
        // The wrapping costs 9 bytes: 0x01 and "ACTION " before the text, 0x01 after it. So 405
        // typed characters become 414 bytes, one too many, though the typed line itself has only
        // 409.
        QTest::newRow("me counts the action")
            << "/me " + QByteArray(405, 'x') << true << QStringList{"line 12: 414 bytes, 413 fit"};
        QTest::newRow("other command is not sent") << "/quit " + x500 << true << QStringList{};
        QTest::newRow("ambiguous code")
            << QByteArray("a\x03"
                          "45")
            << true << QStringList{"line 12: colour code reads 45, not 4 before the text \"5\""};
        QTest::newRow("reset before comma")
            << QByteArray("\x03"
                          ",5")
            << true
            << QStringList{
                   "line 12: a colour reset before \",5\" reads as a background in some clients"};
        QTest::newRow("1252 art that is valid UTF-8")
            << QByteArray("ab\xdb\xb2") << true
            << QStringList{QString::fromUtf8(
                   "line 12: reads as UTF-8 in clients: \xc3\x9b\xc2\xb2 shows as \xdb\xb2")};
        QTest::newRow("invalid UTF-8 reads as 1252")
            << QByteArray("\xdb\xb2\xc0") << true << QStringList{};
        QTest::newRow("UTF-8 document") << QByteArray("\xdb\xb2") << false << QStringList{};
        QTest::newRow("ASCII only") << QByteArray("\x03"
                                                  "4abc")
                                    << true << QStringList{};
        // Spaces at the end that a server drops: only those that show, and only when nothing
        // follows them in the line itself.
        const QString dropped = QStringLiteral(
            "line 12: %1 at the end are dropped by servers that trim messages (ngircd) unless a "
            "code follows them (playback adds one, rewrite writes it)");
        QTest::newRow("coloured spaces at the end")
            << QByteArray("a\x03"
                          "4,4  ")
            << true << QStringList{dropped.arg("2 shown spaces")};
        // The coloured space is shielded by the plain code behind it. Trimming could take only the
        // last space, which shows nothing.
        QTest::newRow("only a default space after a code") << QByteArray("a\x03"
                                                                         "4,4 \x0f ")
                                                           << true << QStringList{};
        QTest::newRow("reversed space in a say")
            << QByteArray("/say a\x16 ") << true << QStringList{dropped.arg("1 shown space")};
        QTest::newRow("a code after them") << QByteArray("a\x03"
                                                         "4,4  \x03")
                                           << true << QStringList{};
        QTest::newRow("default spaces at the end") << QByteArray("a   ") << true << QStringList{};
        // The 0x01 that closes the action follows the spaces, so they are not at the end of what
        // is sent.
        QTest::newRow("an action ends in its own code") << QByteArray("/me \x03"
                                                                      "4,4  ")
                                                        << true << QStringList{};
    }
    void findings() {
        QFETCH(QByteArray, line);
        QFETCH(bool, cp1252);
        QFETCH(QStringList, texts);
        LineCheckContext context{"artist", "#art", cp1252};
        const int limit = playbackLimit(context.nick, context.channel);
        const auto found = checkLine(std::string_view(line.constData(), std::size_t(line.size())),
                                     12, limit, context);
        // The fetched variable hides the helper of the same name, hence the leading "::".
        QCOMPARE(::texts(found), texts);
        for (const Finding& f : found)
            QCOMPARE(f.lineNumber, 12);
    }
};

QTEST_GUILESS_MAIN(TestIrcLineCheck)
#include "tst_irc_line_check.moc"
