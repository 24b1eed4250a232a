// The lines of a play before any socket: splitting, selection, what each line becomes, the
// checks that refuse a play, the length limit and the names.
#include "play/document_lines.h"
#include "play/names.h"
#include "play/outgoing_lines.h"
#include "play/sender_limit.h"
#include "support/byte_values.h"

#include <QtTest>

using namespace vextil::play;
using vextil::testing::hex;

// Feeds literal document text, senders and settings to the functions that prepare a play and
// compares what comes back, with no session or server involved. Text is first split into numbered
// lines, whole or by selection; prepareLines then takes those lines with a Sender and yields
// either the lines to send or the problems that stop them. The Sender matters because its names
// take up part of each message, which sets the length limit. Rows built in a _data slot reach the
// test of the same name through QFETCH, and these declarations let std::string and
// std::vector<int> be stored in such rows.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// Numbers and bytes are compared apart, so a line that is split rightly but numbered wrongly fails
// by itself.
std::vector<int> numbers(const std::vector<DocumentLine>& lines) {
    std::vector<int> n;
    for (const auto& l : lines)
        n.push_back(l.number);
    return n;
}

std::vector<std::string> texts(const std::vector<DocumentLine>& lines) {
    std::vector<std::string> t;
    for (const auto& l : lines)
        t.push_back(l.bytes);
    return t;
}

// The order is nick, channel, user, host. With these values the prefix and command take 35 bytes,
// which leaves 475 of 510 for the text; the length rows below rely on that.
Sender testSender() {
    return {"artist", "#art", "~u", "127.0.0.1"};
}

} // namespace

class TestPlayLines : public QObject {
    Q_OBJECT
private slots:
    void splitsAtCrLfOnly() {
        const auto lines = documentLines("a\r\nb\rc\r\n\r\nd\ne\r\n");
        QCOMPARE(texts(lines), (std::vector<std::string>{"a", "b\rc", "", "d\ne"}));
        QCOMPARE(numbers(lines), (std::vector<int>{1, 2, 3, 4}));
        // An empty document has no lines at all, unlike an empty line inside one, which is kept.
        QVERIFY(documentLines("").empty());
        QCOMPARE(texts(documentLines("x")), std::vector<std::string>{"x"});
        QCOMPARE(texts(documentLines("x\r\n\r\n")), (std::vector<std::string>{"x", ""}));
    }

    // An LF document plays its lines as the editor shows them; a CR stays in its line, where
    // the check finds it.
    void splitsAnLfDocumentAtLf() {
        const auto lines = documentLines("a\nb\r\n\n\xE2\x96\x88\n", vextil::text::LineBreak::Lf);
        QCOMPARE(texts(lines), (std::vector<std::string>{"a", "b\r", "", "\xE2\x96\x88"}));
        QCOMPARE(numbers(lines), (std::vector<int>{1, 2, 3, 4}));
        // "one\ntwo\nthree": line 2 starts at 4, line 3 at 8.
        QCOMPARE(numbers(selectedLines("one\ntwo\nthree", 4, 0, vextil::text::LineBreak::Lf)),
                 std::vector<int>{2});
        QCOMPARE(numbers(selectedLines("one\ntwo\nthree", 0, 4, vextil::text::LineBreak::Lf)),
                 std::vector<int>{1});
        QCOMPARE(numbers(selectedLines("one\ntwo\nthree", 2, 7, vextil::text::LineBreak::Lf)),
                 (std::vector<int>{1, 2, 3}));
    }

    void selectionTakesTheLinesItTouches_data() {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<std::vector<int>>("expected");
        // "one\r\ntwo\r\nthree": line 2 starts at 5, line 3 at 10.
        QTest::newRow("caret in line 2") << qint64(6) << qint64(0) << std::vector<int>{2};
        QTest::newRow("caret at line 3's start") << qint64(10) << qint64(0) << std::vector<int>{3};
        QTest::newRow("inside one line") << qint64(1) << qint64(2) << std::vector<int>{1};
        QTest::newRow("across a break") << qint64(2) << qint64(4) << std::vector<int>{1, 2};
        QTest::newRow("ends just behind a CR LF") << qint64(0) << qint64(5) << std::vector<int>{1};
        QTest::newRow("whole text") << qint64(0) << qint64(15) << std::vector<int>{1, 2, 3};
        QTest::newRow("caret at the end") << qint64(15) << qint64(0) << std::vector<int>{3};
        // A start past the 15 bytes of the text falls back to the last line instead of giving no
        // line.
        QTest::newRow("out of range") << qint64(99) << qint64(5) << std::vector<int>{3};
    }
    void selectionTakesTheLinesItTouches() {
        QFETCH(qint64, start);
        QFETCH(qint64, length);
        QFETCH(std::vector<int>, expected);
        QCOMPARE(numbers(selectedLines("one\r\ntwo\r\nthree", start, length)), expected);
    }

    void outgoingText_data() {
        QTest::addColumn<std::string>("line");
        QTest::addColumn<std::string>("expected");
        // The literals are cut after \x03 because a hex escape takes every hex digit that follows;
        // uncut, the 4 of the colour would become part of the escape.
        QTest::newRow("plain") << std::string("\x03"
                                              "4,1 red")
                               << std::string("\x03"
                                              "4,1 red");
        // Spaces that show at the end get a plain code after them: ngircd drops the spaces
        // that end a message.
        QTest::newRow("coloured space at the end") << std::string("\x03"
                                                                  "4,1 red ")
                                                   << std::string("\x03"
                                                                  "4,1 red \x0F");
        // One space after /say is dropped as the separator. The two left are visible through the
        // reverse code, so they get the closing \x0F.
        QTest::newRow("say with reversed spaces at the end")
            << std::string("/say \x16  ") << std::string("\x16  \x0F");
        QTest::newRow("plain spaces at the end stay as they are")
            << std::string("red  ") << std::string("red  ");
        // A message needs some text, so an empty line goes out as a space and keeps its row in the
        // art.
        QTest::newRow("empty is one space") << std::string() << std::string(" ");
        QTest::newRow("say") << std::string("/say /join #x") << std::string("/join #x");
        QTest::newRow("say in capitals") << std::string("/SAY hi") << std::string("hi");
        QTest::newRow("say with nothing") << std::string("/say") << std::string(" ");
        // Only the first of the three spaces separates the command from its text; the other two
        // are part of the art.
        QTest::newRow("say keeps spaces") << std::string("/say   x ") << std::string("  x ");
        // /me becomes a CTCP ACTION, the text wrapped between two \x01 bytes.
        QTest::newRow("me") << std::string("/me waves")
                            << std::string("\x01"
                                           "ACTION waves\x01");
        QTest::newRow("me alone") << std::string("/me")
                                  << std::string("\x01"
                                                 "ACTION\x01");
        // A slash followed by no command word is art and passes unchanged, also when it stands
        // alone or before a format code.
        QTest::newRow("slash art") << std::string("/\\_/\\") << std::string("/\\_/\\");
        QTest::newRow("lone slash") << std::string("/") << std::string("/");
        QTest::newRow("slash then code") << std::string("/\x02"
                                                        "me")
                                         << std::string("/\x02"
                                                        "me");
    }
    void outgoingText() {
        QFETCH(std::string, line);
        QFETCH(std::string, expected);
        QCOMPARE(hex(vextil::play::outgoingText(line)), hex(expected));
    }

    // The art holds 253 bytes, the values 1 to 255 less CR and LF, so it fits in the 475 allowed.
    // The number 7 shows that a line keeps its document number and is not counted anew.
    void everyByteButBreaksPassesUnchanged() {
        std::string art;
        for (int b = 1; b < 256; ++b)
            if (b != '\r' && b != '\n')
                art.push_back(char(b));
        const Preparation p = prepareLines({{7, art}}, testSender());
        QVERIFY(p.problems.empty());
        QCOMPARE(p.lines.size(), std::size_t(1));
        QCOMPARE(p.lines[0].number, 7);
        QCOMPARE(hex(p.lines[0].text), hex(art));
    }

    void problems_data() {
        QTest::addColumn<std::string>("line");
        QTest::addColumn<std::vector<int>>("kinds"); // Problem values in order
        // Turns the enumerators into ints, the type of the column; an empty list stands for a line
        // without problems.
        const auto k = [](std::initializer_list<Problem> ps) {
            std::vector<int> v;
            for (Problem p : ps)
                v.push_back(int(p));
            return v;
        };
        QTest::newRow("lone LF") << std::string("ab\ncd") << k({Problem::LoneLf});
        QTest::newRow("lone CR") << std::string("ab\rcd") << k({Problem::LoneCr});
        QTest::newRow("CR at the end") << std::string("ab\r") << k({Problem::LoneCr});
        // The explicit length 3 is needed, since a string built from the bare literal would end at
        // the NUL.
        QTest::newRow("NUL") << std::string("a\0b", 3) << k({Problem::Nul});
        QTest::newRow("join") << std::string("/join #other") << k({Problem::Command});
        QTest::newRow("msg") << std::string("/msg nickserv x") << k({Problem::Command});
        QTest::newRow("quote") << std::string("/quote QUIT") << k({Problem::Command});
        QTest::newRow("says is not say") << std::string("/says x") << k({Problem::Command});
        // /me itself is allowed, so only the LF is reported. In the next row /kick is not, and
        // both problems come back, the LF first.
        QTest::newRow("me hiding LF") << std::string("/me a\nQUIT") << k({Problem::LoneLf});
        QTest::newRow("command with LF")
            << std::string("/kick x\ny") << k({Problem::LoneLf, Problem::Command});
        QTest::newRow("too long") << std::string(600, 'x') << k({Problem::TooLong});
        QTest::newRow("fine") << std::string("/say hello") << k({});
    }
    void problems() {
        QFETCH(std::string, line);
        QFETCH(std::vector<int>, kinds);
        const Preparation p = prepareLines({{3, "ok"}, {4, line}}, testSender());
        std::vector<int> found;
        for (const LineProblem& problem : p.problems) {
            QCOMPARE(problem.number, 4);
            found.push_back(int(problem.problem));
        }
        QCOMPARE(found, kinds);
        // Nothing is ready to go out while any line has a problem.
        QCOMPARE(p.lines.size(), kinds.empty() ? std::size_t(2) : std::size_t(0));
    }

    void everyProblemIsListedInLineOrder() {
        const Preparation p = prepareLines(
            {{1, "a\nb"}, {2, "fine"}, {3, "/part"}, {4, std::string(500, 'x')}}, testSender());
        std::vector<int> lines;
        for (const auto& problem : p.problems)
            lines.push_back(problem.number);
        QCOMPARE(lines, (std::vector<int>{1, 3, 4}));
        const QString text = describeAll(p.problems);
        QVERIFY2(text.contains(QStringLiteral("Line 1: holds a lone LF")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Line 3: is the IRC command /part")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Line 4: is 500 bytes long")), qPrintable(text));
        QVERIFY(hasProblemBeforeConnecting(p.problems, testSender()));
    }

    // A line too long with the assumed host may fit the real one, so it waits for the join;
    // one too long for any host is refused at once.
    void lengthAloneWaitsUnlessHopeless() {
        // The empty user and host mean they are not known yet. The assumed lengths leave 413
        // bytes, and a user and host of one byte each leave 484, so 414 and 484 may still wait but
        // 485 may not.
        const Sender assumed{"artist", "#art", {}, {}};
        const std::size_t assumedLimit = playbackLimit("artist", "#art");
        const std::size_t mostEver = playbackLimit("artist", "#art", "u", "h");
        const auto check = [&](std::size_t length) {
            const Preparation p = prepareLines({{1, std::string(length, 'x')}}, assumed);
            return hasProblemBeforeConnecting(p.problems, assumed);
        };
        QVERIFY(!check(assumedLimit));
        QVERIFY(!check(assumedLimit + 1));
        QVERIFY(!check(mostEver));
        QVERIFY(check(mostEver + 1));
    }

    // The limit is exact: a line of the limit passes, one byte more does not, and an action
    // counts its wrapping.
    void lengthLimitIsExact() {
        const Sender s = testSender();
        const std::size_t limit = playbackLimit(s.nick, s.channel, s.user, s.host);
        QCOMPARE(limit,
                 std::size_t(510 - std::string(":artist!~u@127.0.0.1 PRIVMSG #art :").size()));
        QVERIFY(prepareLines({{1, std::string(limit, 'x')}}, s).problems.empty());
        QCOMPARE(prepareLines({{1, std::string(limit + 1, 'x')}}, s).problems.size(),
                 std::size_t(1));
        // The wrapping adds 9 bytes: \x01, ACTION, a space and the closing \x01. With 466 bytes of
        // text that makes 475, although the document's line has only 470, so it is the outgoing
        // text that is measured.
        const std::string action = "/me " + std::string(limit - 9, 'x'); // 01 ACTION sp 01
        QVERIFY(prepareLines({{1, action}}, s).problems.empty());
        // The limit reported is that of the whole message, not what the wrapping leaves for the
        // text.
        QCOMPARE(prepareLines({{1, action + "x"}}, s).problems.front().limit, limit);
    }

    void limitWithoutTheHostAssumesLongOnes() {
        // The terms are the colon, nick, "!", user, "@", host, " PRIVMSG ", channel and " :".
        // Without a real user and host, 10 and 63 bytes are assumed, leaving 414 here against 485
        // below. An IRC message has 512 bytes, of which CR LF takes two.
        QCOMPARE(playbackLimit("nick", "#chan"),
                 std::size_t(510 - (1 + 4 + 1 + 10 + 1 + 63 + 9 + 5 + 2)));
        QCOMPARE(playbackLimit("nick", "#chan", "u", "h"),
                 std::size_t(510 - (1 + 4 + 1 + 1 + 1 + 1 + 9 + 5 + 2)));
        // The names alone exceed 510 bytes. The result is unsigned, so it must stop at 0; a plain
        // subtraction would wrap round to a huge limit.
        QCOMPARE(playbackLimit(std::string(300, 'n'), std::string(300, 'c')), std::size_t(0));
    }

    void nicks_data() {
        QTest::addColumn<std::string>("nick");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("letters") << std::string("Artist") << true;
        QTest::newRow("specials") << std::string("[a]\\`_^{|}") << true;
        QTest::newRow("digits and dash inside") << std::string("a1-2") << true;
        QTest::newRow("the settings' default") << std::string("<mynickname>") << false;
        QTest::newRow("empty") << std::string() << false;
        // Digits and dashes are refused only as the first character; the row "a1-2" has them
        // further in.
        QTest::newRow("digit first") << std::string("1abc") << false;
        QTest::newRow("dash first") << std::string("-abc") << false;
        QTest::newRow("space") << std::string("a b") << false;
        QTest::newRow("high byte") << std::string("caf\xe9") << false;
        // The nick is sent inside a command, where a line break would end that command and start
        // another.
        QTest::newRow("line break") << std::string("a\r\nQUIT") << false;
    }
    void nicks() {
        QFETCH(std::string, nick);
        QFETCH(bool, allowed);
        const auto problem = nickProblem(nick);
        QCOMPARE(!problem.has_value(), allowed);
        // The message must name the characters allowed, so the user can mend the nick from it
        // alone.
        if (problem)
            QVERIFY2(problem->contains(QStringLiteral("A nick may hold the letters A-Z and a-z, "
                                                      "the digits 0-9 and the characters")),
                     qPrintable(*problem));
    }

    // An empty result means the name is accepted. A channel needs # or & with a name behind it,
    // and no comma, which in IRC separates several channels. A password may hold spaces and
    // colons, but no line break or NUL.
    void channelsAndPasswords() {
        QVERIFY(!channelProblem("#Vextilers"));
        QVERIFY(!channelProblem("&local"));
        QVERIFY(channelProblem("Vextilers"));
        QVERIFY(channelProblem("#"));
        QVERIFY(channelProblem("#a b"));
        QVERIFY(channelProblem("#a,#b"));
        QVERIFY(channelProblem("#a\r\nQUIT"));
        QVERIFY(!passwordProblem("with space:and colon"));
        QVERIFY(passwordProblem("pw\r\nQUIT"));
        QVERIFY(passwordProblem(std::string("pw\0x", 4)));
    }

    // Only the ends are trimmed. A space inside stays for nickProblem to refuse, and a nick of
    // blanks becomes empty, which it refuses as well.
    void trimsTheSettingsNick() {
        QCOMPARE(trimmed("  Artist \t"), std::string("Artist"));
        QCOMPARE(trimmed("   "), std::string());
        QCOMPARE(trimmed("a b"), std::string("a b"));
    }
};

// Runs without a GUI application, so no display is needed. The moc output is included after it
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPlayLines)
#include "tst_play_lines.moc"
