// The engine's reading against irssi's screen: lines sent through a local ngircd into irssi
// in a private tmux server, its screen read back with capture-pane and compared cell by cell.
#include "irssi_session.h"
#include "terminal_screen.h"

#include "irc/palette.h"
#include "irc/read_line.h"
#include "irc/same_look.h"
#include "irc/write_line.h"
#include "support/ngircd_server.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QtTest>

#include <random>

using namespace vextil;
using namespace vextil::irc;
using namespace vextil::testing;

namespace {

// The limit in milliseconds for each single wait, not for the set-up as a whole.
constexpr int kWaitMs = 20000;

struct Sample {
    const char* name;
    QByteArray line;
};

// Writes one coloured character for each colour number in the range, both ends included. The
// character is never a digit or a comma, so it cannot be read as part of the code before it.
QByteArray allColours(int from, int to, bool withBackground) {
    QByteArray s;
    for (int n = from; n <= to; ++n) {
        s += '\x03' + QByteArray::number(n);
        // The remainder keeps backgrounds within 0 to 98, so 99, the default, never turns up here.
        // Colour 17 gets (119 + 3) % 99 = 23.
        if (withBackground)
            s += ',' + QByteArray::number((n * 7 + 3) % 99);
        s += n % 2 ? "#" : "o";
    }
    return s;
}

// Lines that irc-formatting.md gives as read alike by the clients: the colours, then the codes.
QList<Sample> agreedColourSamples() {
    // The literals are cut after many codes because a hex escape in C++ takes in all the hex
    // digits that follow: "\x03" joined directly to "00a" would be one oversized escape instead of
    // a control byte and three characters.
    return {
        {"colours 0-15, one and two digits", allColours(0, 15, false) + "\x03"
                                                                        "00a\x03"
                                                                        "09b"},
        {"colours 16-57 on backgrounds", allColours(16, 57, true)},
        {"colours 58-98 on backgrounds", allColours(58, 98, true)},
        {"two digits at most", "\x03"
                               "100\x03"
                               "12,345\x03"
                               "045"},
        {"commas", "\x03"
                   "1,2,3\x03"
                   "4,x\x03"
                   "5,y,"},
        {"two-digit forms before digits", "\x03"
                                          "04,025\x03"
                                          "07"
                                          "7"},
        {"bare code resets colours", "\x02\x03"
                                     "4,2ab\x03"
                                     "cd\x03"
                                     "5e"},
        {"plain resets everything", "\x02\x1f\x03"
                                    "4,2a\x0f"
                                    "b"},
        {"99 is the default", "\x03"
                              "4,2a\x03"
                              "99b\x03"
                              "5,99c\x03"
                              "99,99d"},
        {"foreground keeps background", "\x03"
                                        "4,2a\x03"
                                        "7b\x03"
                                        "12c"},
    };
}

// The order matters: a sample's place in this list, followed by writtenSamples() and then
// differences(), is the index by which the tests find its line on the screen.
QList<Sample> agreedSamples() {
    return agreedColourSamples() + QList<Sample>{
                                       {"toggles", "\x02"
                                                   "b\x1d"
                                                   "i\x1f"
                                                   "u\x16"
                                                   "r\x02"
                                                   "x\x16"
                                                   "y\x1d\x1f"
                                                   "z\x0f"
                                                   "p"},
                                       {"toggles stay through colour codes", "\x02\x16\x03"
                                                                             "4a\x03"
                                                                             "b\x03"
                                                                             "9,3c"},
                                       {"reverse with colours", "\x16\x03"
                                                                "4,2rev\x16"
                                                                " x \x16\x03"
                                                                "99,3y"},
                                       {"underlined spaces", "\x1f\x03"
                                                             "4,2  x\x1f  y"},
                                       {"controls as reverse letters", "a\x01"
                                                                       "b\x05"
                                                                       "c\x7f"
                                                                       "d\x02\x03"
                                                                       "4,2\x1c"
                                                                       "e"},
                                       {"trailing coloured spaces", "\x03"
                                                                    "4,12x   \x03"},
                                       {"trailing reversed spaces", "x\x16\x03"
                                                                    "4    \x02"},
                                       {"blocks in UTF-8", "\x03"
                                                           "4,1\xe2\x96\x88\xe2\x96\x93\x03"
                                                           "12\xe2\x96\x92\xe2\x96\x91"},
                                       {"Windows-1252 art", "\x03"
                                                            "4,1\xdb\xb2\xb1\xb0 \xc0\x80\x99"},
                                       {"Windows-1252 pair read as UTF-8", "\x03"
                                                                           "3\xdb\xb2 x"},
                                       {"C1 control in UTF-8", "a\xc2\x85"
                                                               "b"},
                                   };
}

// Rows drawn at random and written by the engine, so that its writing is checked against the
// client too. They end in a character: the server drops spaces at the end of a message.
QList<Sample> writtenSamples() {
    QList<Sample> out;
    // The fixed seed makes each call return the same rows. The function runs once for set-up and
    // again for the test data, and both must speak of the same lines.
    std::mt19937 random(99);
    // The digit and the comma are the hard cases for the writer: straight after a colour code they
    // could be read as part of it.
    static constexpr char32_t kChars[] = {U'#', U' ', U'5', U',', U'\u2588', U'x'};
    for (int k = 0; k < 6; ++k) {
        Row row;
        // The cell lives outside the inner loop, so its look stays until the next redraw, on
        // average about three characters later. That gives runs of equal cells as well as changes.
        Cell c;
        for (int i = 0; i < 40; ++i) {
            if (random() % 3 == 0) {
                c.fg = random() % 4 ? Colour::index(int(random() % 99)) : Colour::none();
                c.bg = random() % 3 ? Colour::index(int(random() % 99)) : Colour::none();
                c.bold = random() % 4 == 0;
                c.underline = random() % 5 == 0;
                c.reverse = random() % 4 == 0;
            }
            c.ch = i == 39 ? U'x' : kChars[random() % 6];
            row.push_back(c);
        }
        const std::string w = writeLine(row, Target::Utf8);
        // The length is passed explicitly and the bytes are copied, because w is gone at the end
        // of this round.
        out.push_back({"written by the engine", QByteArray(w.data(), qsizetype(w.size()))});
    }
    return out;
}

// Lines where irssi differs from the reading the engine follows (see the README), with what
// each shows: characters, reversed ones in brackets.
struct Difference {
    const char* name;
    QByteArray line;
    QString engine;
    QString irssi;
};

// Where irssi shows a control byte instead of obeying it, the letter lies 64 above the byte: 0x1e
// appears as a reversed ^ and 0x11 as a reversed Q. In the last sample it swallows the code and
// one digit, leaving f8000x.
QList<Difference> differences() {
    return {
        {"strikethrough code",
         "a\x1e"
         "b",
         "ab", "a[^]b"},
        {"monospace code",
         "a\x11"
         "b",
         "ab", "a[Q]b"},
        {"tab, bell and escape",
         "a\x09"
         "b\x07"
         "c\x1b"
         "d",
         "a[I]b[G]c[[]d", "a[I]bcd"},
        {"hex colour code",
         "\x04"
         "ff8000x",
         "x", "f8000x"},
    };
}

// The characters of a screen's or a reading's cells, each reversed one in brackets.
template <typename Cells> QString marked(const Cells& cells) {
    // Works on a Row and on a list of ScreenCell alike, since it needs only ch and reverse.
    // Brackets go around each cell, so two reversed neighbours give [a][b], not [ab].
    QString s;
    for (const auto& c : cells) {
        const char32_t ch = c.ch;
        const QString t = QString::fromUcs4(&ch, 1);
        s += c.reverse ? '[' + t + ']' : t;
    }
    return s;
}

// Names a colour in a form that can be compared with the screen's. The default is DF or DB by the
// place it comes from, so swapping two defaults for reverse still shows: a plain default cell is
// DF on DB, a reversed one DB on DF.
QString token(const Colour& c, bool foregroundPlace) {
    if (c.isDefault())
        return foregroundPlace ? QStringLiteral("DF") : QStringLiteral("DB");
    if (c.kind == Colour::Kind::Rgb)
        return QStringLiteral("#%1").arg(c.value, 6, 16, QChar('0'));
    // The screen holds xterm-256 indices, so the engine's colour number has to be translated
    // before the two can match.
    return QString::number(xtermIndexOf(int(c.value)));
}

// The same names for a colour read from the screen, where it is a plain number. The test for a
// negative value must come first: -1 has all its bits set and would otherwise pass as a direct
// colour.
QString token(int v, bool foregroundPlace) {
    if (v < 0)
        return foregroundPlace ? QStringLiteral("DF") : QStringLiteral("DB");
    if (v & ScreenCell::kTrueColour)
        return QStringLiteral("#%1").arg(v & 0xFFFFFF, 6, 16, QChar('0'));
    return QString::number(v);
}

// The first difference between what the engine reads and what irssi shows, or empty.
QString difference(const Row& row, const QList<ScreenCell>& screen) {
    for (qsizetype i = 0; i < screen.size(); ++i) {
        const ScreenCell& s = screen[i];
        // Reverse is resolved here by swapping the two places, so cells are compared by the
        // colours seen and not by how they were reached. The reverse flags themselves are never
        // compared.
        const QString sFg = s.reverse ? token(s.bg, false) : token(s.fg, true);
        const QString sBg = s.reverse ? token(s.fg, true) : token(s.bg, false);
        // Past the end of the row only blank padding is accepted. A reversed space with default
        // colours fails, because its background is then DF.
        if (i >= qsizetype(row.size())) {
            if (s.ch != U' ' || sBg != QLatin1String("DB") || s.underline)
                return QStringLiteral("cell %1: irssi shows more than the engine").arg(i);
            continue;
        }
        const Cell& e = row[std::size_t(i)];
        const QString eFg = e.reverse ? token(e.bg, false) : token(e.fg, true);
        const QString eBg = e.reverse ? token(e.fg, true) : token(e.bg, false);
        // Bold and italics are not visible on a space, so a mismatch there is let pass. Underline
        // is, and is compared for spaces as well.
        const bool space = e.ch == U' ';
        QStringList wrong;
        if (e.ch != s.ch)
            wrong << QStringLiteral("character U+%1 / U+%2")
                         .arg(uint(e.ch), 4, 16, QChar('0'))
                         .arg(uint(s.ch), 4, 16, QChar('0'));
        if (eBg != sBg)
            wrong << QStringLiteral("background %1 / %2").arg(eBg, sBg);
        // A foreground that cannot be seen in the engine's cell may differ, as the two sides are
        // free to leave different colours there.
        if (foregroundShows(e) && eFg != sFg)
            wrong << QStringLiteral("foreground %1 / %2").arg(eFg, sFg);
        if (e.underline != s.underline)
            wrong << QStringLiteral("underline");
        if (!space && (e.bold != s.bold || e.italics != s.italics))
            wrong << QStringLiteral("bold or italics");
        if (!wrong.isEmpty())
            return QStringLiteral("cell %1 (engine / irssi): %2").arg(i).arg(wrong.join(", "));
    }
    // Reached only when all the cells on the screen agree. A row that goes on after them counts as
    // a difference, even if the rest is spaces.
    if (screen.size() < qsizetype(row.size()))
        return QStringLiteral("irssi shows %1 cells, the engine %2")
            .arg(screen.size())
            .arg(row.size());
    return {};
}

// Gives "L07 " for 7. The padding and the closing space keep one marker from being found inside
// another, and shown() relies on the marker being plain text that comes before any code of the
// sample.
QByteArray marker(int i) {
    return QByteArray("L") + QByteArray::number(i).rightJustified(2, '0') + ' ';
}

} // namespace

// The set-up does the slow work once: it starts the server and irssi, sends all the samples and
// keeps one screen. The tests then only look up their line in that screen by index, so samples_
// and the data functions must list the samples in the same order.
class TestIrcIrssi : public QObject {
    Q_OBJECT

private:
    NgircdServer server_;
    IrssiSession irssi_;
    QTcpSocket artist_;
    QList<Sample> samples_;
    QList<QList<ScreenCell>> screen_;

    // Collects what arrives over several reads, so a text split between two packets is still
    // found. The buffer is local: whatever was read along with the match is lost to the next call,
    // which therefore has to wait for something that comes later.
    bool waitForText(const QByteArray& text) {
        QDeadlineTimer deadline(kWaitMs);
        QByteArray seen;
        while (!deadline.hasExpired()) {
            if (artist_.waitForReadyRead(100))
                seen += artist_.readAll();
            if (seen.contains(text))
                return true;
        }
        return false;
    }

    // Adds the line ending that IRC asks for and waits for the write, because the calls follow
    // each other with no event loop in between to flush the socket.
    void send(const QByteArray& command) {
        artist_.write(command + "\r\n");
        artist_.waitForBytesWritten(kWaitMs);
    }

    // Polls the screen until one of its lines contains the text. Lines are searched one at a time,
    // so a text wrapped onto a second line is not found.
    bool irssiSees(const QByteArray& text) {
        QDeadlineTimer deadline(kWaitMs);
        while (!deadline.hasExpired()) {
            for (const QList<ScreenCell>& line : parseScreen(irssi_.capture())) {
                if (plainText(line).contains(QString::fromUtf8(text)))
                    return true;
            }
            QTest::qWait(100);
        }
        return false;
    }

    // The screen once two captures in a row agree: irssi has drawn all it has.
    QByteArray steadyCapture() {
        // If the screen never settles within the limit, the latest capture is returned all the
        // same and the comparisons decide.
        QDeadlineTimer deadline(kWaitMs);
        QByteArray last = irssi_.capture();
        while (!deadline.hasExpired()) {
            QTest::qWait(50);
            const QByteArray now = irssi_.capture();
            if (now == last)
                return now;
            last = now;
        }
        return last;
    }

    // The cells irssi shows after the sample's marker.
    QList<ScreenCell> shown(int i) {
        const QString m = QString::fromLatin1(marker(i));
        for (const QList<ScreenCell>& line : screen_) {
            const qsizetype at = plainText(line).indexOf(QStringLiteral("artist> ") + m);
            // The 8 is the length of "artist> ". With a four-character marker found at column 7,
            // the sample starts at cell 19. Text positions serve as cell positions as long as each
            // character before the sample is a single UTF-16 unit.
            if (at >= 0)
                return line.mid(at + 8 + m.size());
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase() {
        // Skipping in initTestCase skips the tests of the whole class.
        if (!NgircdServer::available() || !IrssiSession::available())
            QSKIP("ngircd, irssi or tmux is not installed");
        // irssi has to be in the channel before the samples go out, since a channel message
        // reaches only those who have joined.
        QVERIFY2(server_.start(), qPrintable(server_.error()));
        QVERIFY2(irssi_.start(server_.port(), QStringLiteral("watcher"), QStringLiteral("#art"),
                              250, 100),
                 qPrintable(irssi_.error()));
        artist_.connectToHost(NgircdServer::host(), server_.port());
        QVERIFY(artist_.waitForConnected(kWaitMs));
        send("NICK artist");
        send("USER artist 0 * :artist");
        // 001 is the server's welcome, which ends registration; JOIN has to wait for it. The
        // spaces keep the digits from matching inside a longer number.
        QVERIFY(waitForText(" 001 "));
        send("JOIN #art");
        QVERIFY(waitForText("watcher")); // the names list or irssi's own join
        QVERIFY(irssi_.type(QStringLiteral("/window goto #art")));
        QVERIFY2(irssiSees("#art"),
                 irssi_.capture().constData()); // the channel window's status bar
        // Agreed samples first, then written ones, then the differences: agreedReading counts from
        // 0 and clientsDiffer from the end of the first two groups.
        samples_ = agreedSamples() + writtenSamples();
        for (const Difference& d : differences())
            samples_.push_back({d.name, d.line});
        for (int i = 0; i < samples_.size(); ++i)
            send("PRIVMSG #art :" + marker(i) + samples_[i].line);
        // Waiting for the last marker is enough, as one sender's messages arrive in the order they
        // were sent.
        if (!irssiSees("artist> " + marker(int(samples_.size()) - 1))) {
            for (const QList<ScreenCell>& line : parseScreen(irssi_.capture()))
                qInfo().noquote() << plainText(line).trimmed();
            QFAIL("irssi did not show every line");
        }
        screen_ = parseScreen(steadyCapture());
    }

    // The clients go first and the server last, so neither is left talking to a server that has
    // gone.
    void cleanupTestCase() {
        artist_.abort();
        irssi_.stop();
        server_.kill();
    }

    void agreedReading_data() {
        QTest::addColumn<int>("index");
        const QList<Sample> samples = agreedSamples() + writtenSamples();
        for (int i = 0; i < samples.size(); ++i)
            QTest::addRow("%02d %s", i, samples[i].name) << i;
    }
    void agreedReading() {
        QFETCH(int, index);
        const QByteArray line = samples_[index].line;
        const QList<ScreenCell> screen = shown(index);
        QVERIFY2(!screen.isEmpty(), "the line is not on irssi's screen");
        // The engine reads the sample without its marker, just as shown() returns only the cells
        // after it. The view points into line, which outlives the call.
        const Row row = readLine(std::string_view(line.constData(), std::size_t(line.size())));
        const QString diff = difference(row, screen);
        QVERIFY2(diff.isEmpty(),
                 qPrintable(diff + QStringLiteral("\nirssi: ") + plainText(screen)));
    }

    void clientsDiffer_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("irssi");
        // The differences were sent after the other two groups, so their first index is the size
        // of those groups: 21 agreed and 6 written samples make it 27.
        const int first = int(agreedSamples().size() + writtenSamples().size());
        int i = first;
        for (const Difference& d : differences())
            QTest::newRow(d.name) << i++ << d.line << d.engine << d.irssi;
    }
    void clientsDiffer() {
        QFETCH(int, index);
        QFETCH(QByteArray, line);
        QFETCH(QString, engine);
        QFETCH(QString, irssi);
        QCOMPARE(marked(readLine(std::string_view(line.constData(), std::size_t(line.size())))),
                 engine);
        // The screen line may carry blanks after the text, hence the trimming. A reversed space is
        // safe from it, being "[ ]" by then.
        QCOMPARE(marked(shown(index)).trimmed(), irssi);
    }
};

// The sockets and timed waits need an application object, but no display.
QTEST_GUILESS_MAIN(TestIrcIrssi)
#include "tst_irc_irssi.moc"
