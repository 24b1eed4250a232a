// What the channel sees is what the art window shows: a document of painted lines (ending in
// coloured spaces, text, half blocks) and hand-made lines is played from the play window into a
// real server, ngircd (which drops the spaces that end a message) and InspIRCd (which keeps
// them); the cells rebuilt from what a second client receives equal the art window's cells.
#include "art/art_view.h"
#include "art/art_window.h"
#include "irc/read_line.h"
#include "irc/same_look.h"
#include "paint/canvas.h"
#include "paint/half_blocks.h"
#include "play/play_window.h"
#include "support/editor_fixture.h"
#include "support/inspircd_server.h"
#include "support/irc_observer.h"
#include "support/ngircd_server.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace vextil;
using namespace vextil::testing;

namespace {

irc::Cell cell(char32_t ch, int fg, int bg) {
    irc::Cell c;
    c.ch = ch;
    c.fg = fg < 0 ? irc::Colour::none() : irc::Colour::index(fg);
    c.bg = bg < 0 ? irc::Colour::none() : irc::Colour::index(bg);
    return c;
}

// Painted lines, written back as the art window's strokes write them.
std::vector<std::string> paintedLines() {
    std::vector<irc::Row> rows(4);
    // Text on red, then a bar of blue spaces to the end.
    for (char32_t ch : {U'a', U'b'})
        rows[0].push_back(cell(ch, 1, 4));
    for (int i = 0; i < 6; ++i)
        rows[0].push_back(cell(U' ', -1, 12));
    // Text whose digits follow colour codes, in colours of both tables.
    const std::u32string text = U"Score 42, 7 of 98";
    for (std::size_t i = 0; i < text.size(); ++i)
        rows[1].push_back(cell(text[i], int(i * 7 % 99), i % 3 ? -1 : int(i * 13 % 99)));
    // Half blocks, the last halves alike: coloured spaces at the end.
    irc::Cell blank;
    for (int i = 0; i < 10; ++i) {
        irc::Cell c = paint::paintHalf(blank, false, irc::Colour::index(20 + i));
        c = paint::paintHalf(c, true, irc::Colour::index(i < 8 ? 60 + i : 20 + i));
        rows[2].push_back(c);
    }
    // A reversed space and an underlined one at the end.
    rows[3].push_back(cell(U'x', 3, -1));
    irc::Cell reversed = cell(U' ', -1, -1);
    reversed.reverse = true;
    irc::Cell underlined = cell(U' ', 8, -1);
    underlined.underline = true;
    rows[3].push_back(reversed);
    rows[3].push_back(underlined);

    std::vector<std::string> lines(rows.size(), std::string());
    paint::Canvas canvas([&](int n) { return lines[std::size_t(n)]; }, int(lines.size()),
                         paint::Charset::Utf8);
    for (std::size_t l = 0; l < rows.size(); ++l) {
        for (std::size_t c = 0; c < rows[l].size(); ++c)
            canvas.set({int(l), int(c)}, rows[l][c]);
    }
    for (const paint::LineRun& run : canvas.takeChanges()) {
        std::size_t from = 0;
        for (int k = 0; from <= run.bytes.size(); ++k) {
            const std::size_t end = std::min(run.bytes.find("\r\n", from), run.bytes.size());
            lines[std::size_t(run.first + k)] = run.bytes.substr(from, end - from);
            from = end + 2;
        }
    }
    return lines;
}

// Typed by hand: the spaces or tab at their ends carry no code.
std::vector<std::string> handMadeLines() {
    return {"\x03"
            "04,12hand   ",
            "/say \x03"
            "09,01 x \t",
            "\x02"
            "bold\x02 plain  ",
            "/me waves \x03"
            "13,13  ",
            ""};
}

// The cells a client shows for a message from `from`: an action as "* nick text".
irc::Row receivedCells(const IrcObserver::Message& m) {
    const QByteArray action = "\x01"
                              "ACTION ";
    if (!m.text.startsWith(action) || !m.text.endsWith('\x01'))
        return irc::readLine(std::string_view(m.text.constData(), std::size_t(m.text.size())));
    const QByteArray inner = m.text.mid(action.size(), m.text.size() - action.size() - 1);
    irc::Row row = irc::readLine(("* " + m.from + ' ').toStdString());
    const irc::Row text =
        irc::readLine(std::string_view(inner.constData(), std::size_t(inner.size())));
    row.insert(row.end(), text.begin(), text.end());
    return row;
}

// Without the default spaces at the end, which look like nothing.
irc::Row shownPart(irc::Row row) {
    while (!row.empty() && irc::sameLook(row.back(), irc::Cell{}))
        row.pop_back();
    return row;
}

QString describe(const irc::Row& row) {
    QString s;
    for (const irc::Cell& c : row)
        s += QStringLiteral("[%1 %2/%3%4]")
                 .arg(QString::fromUcs4(&c.ch, 1))
                 .arg(c.fg.value)
                 .arg(c.bg.value)
                 .arg(c.reverse ? QStringLiteral(" r") : QString());
    return s;
}

} // namespace

class TestPlayFidelity : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void channelSeesTheArtWindow_data() {
        QTest::addColumn<QString>("server");
        QTest::newRow("ngircd") << QStringLiteral("ngircd");
        QTest::newRow("InspIRCd") << QStringLiteral("inspircd");
    }
    void channelSeesTheArtWindow() {
        QFETCH(QString, server);
        std::unique_ptr<TestIrcServer> s;
        if (server == QLatin1String("ngircd")) {
            if (!NgircdServer::available())
                QSKIP("ngircd is not installed");
            s = std::make_unique<NgircdServer>();
        } else {
            if (!InspircdServer::available())
                QSKIP("inspircd is not installed");
            s = std::make_unique<InspircdServer>(); // Debian's flood settings
        }
        QVERIFY2(s->start(), qPrintable(s->error()));
        IrcObserver watcher("watcher");
        QVERIFY2(watcher.joinChannel(TestIrcServer::host(), s->port(), "#art"),
                 qPrintable(watcher.error()));

        std::vector<std::string> lines = paintedLines();
        for (const std::string& l : handMadeLines())
            lines.push_back(l);
        std::string document;
        for (const std::string& l : lines)
            document += l + "\r\n"; // the final break starts no line of its own
        EditorFixture f;
        f.ctx->settings.myNick = "   artist   ";
        f.buffer().setText(document,
                           text::DocumentFormat{text::Encoding::Utf8, text::LineBreak::CrLf});
        art::ArtWindow* artWindow = f.ctx->art();
        artWindow->settingsChanged();
        QCOMPARE(artWindow->view().shownLineCount(), int(lines.size()));

        play::PlayWindow w(f.ctx->host());
        w.serverBox().setText(QStringLiteral("127.0.0.1"));
        w.tlsBox().setChecked(false);
        w.portBox().setValue(s->port());
        w.channelBox().setText(QStringLiteral("#art"));
        w.delayBox().setValue(50);
        w.Play_Click();
        QVERIFY(QTest::qWaitFor([&] { return w.playButton().isEnabled(); }, 30000));
        for (const ui::Message& m : f.dialogs.messages)
            QFAIL(qPrintable(m.text));
        QTRY_COMPARE_WITH_TIMEOUT(watcher.messages().size(), lines.size(), 10000);

        art::LineCache& cache = artWindow->view().cache();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const irc::Row shown = shownPart(cache.shown(int(i)).row);
            const irc::Row received = shownPart(receivedCells(watcher.messages()[i]));
            if (!irc::sameLook(shown, received))
                QFAIL(qPrintable(
                    QStringLiteral("line %1 %2\nshown    %3\nreceived %4")
                        .arg(i + 1)
                        .arg(QString::fromLatin1(QByteArray::fromStdString(lines[i]).toHex(' ')))
                        .arg(describe(shown), describe(received))));
        }
        // The play counted as many lines: no blank message for the final line break.
        QCOMPARE(w.progressBar().maximum(), int(lines.size()));
    }
};

QTEST_MAIN(TestPlayFidelity)
#include "tst_play_fidelity.moc"
