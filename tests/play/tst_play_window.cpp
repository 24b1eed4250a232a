// The play window: its boxes and their defaults, what it refuses before connecting, a play of
// the selected lines of the editor into ngircd, the certificate question, and that the
// server password is written nowhere.
#include "app/settings_apply.h"
#include "art/art_view.h"
#include "art/art_window.h"
#include "files/settings_dialog.h"
#include "files/settings_names.h"
#include "irc/message_limit.h"
#include "play/names.h"
#include "play/play_window.h"
#include "play/server_prefixes.h"
#include "play_fixture.h"
#include "support/editor_fixture.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace vextil;
using namespace vextil::testing;
using namespace vextil::play;

namespace {

// The lambda keeps its own copy of the text, so the window can ask for it again after the caller's
// string is gone. Selection start and length are both 0, so this source suits tests that play all
// lines.
PlayWindow::SourceFn fixedSource(std::string document) {
    return [document] { return PlaySource{document, 0, 0}; };
}

// The TLS box is set ahead of the port, because toggling TLS moves a port that has not been
// edited; the server's own port is thus the last value written. Likewise automatic pace is
// switched off before the delay is set, since the delay box is disabled while it is ticked. A
// delay of 50 instead of the default 1000 keeps the tests short.
void pointAt(PlayWindow& w, const NgircdServer& server, bool tls = false) {
    w.serverBox().setText(NgircdServer::host());
    w.tlsBox().setChecked(tls);
    w.portBox().setValue(tls ? server.tlsPort() : server.port());
    w.autoPaceBox().setChecked(false);
    w.delayBox().setValue(50);
}

// An enabled Play button is the sign that no play is running. qWaitFor runs the event loop
// meanwhile, which the connection needs to make progress, and gives false after 20 seconds. Call
// it after Play_Click(), which disables the button before it returns when a play starts; a refused
// play leaves it enabled, and the wait ends at once.
bool waitUntilIdle(PlayWindow& w) {
    return QTest::qWaitFor([&] { return w.playButton().isEnabled(); }, 20000);
}

// Every file under `folder` whose bytes hold `secret`.
QStringList filesHolding(const QString& folder, const QByteArray& secret) {
    QStringList found;
    // Hidden is needed for files whose names begin with a dot, which QDirIterator would otherwise
    // pass over.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret))
            found << file.fileName();
    }
    return found;
}

} // namespace

// Qt Test runs the private slots as test functions; a slot with the same name plus _data fills the
// rows that QFETCH reads, and its test runs once for each row. The tests build their own window
// and dialogs, so they do not depend on each other's order.
class TestPlayWindow : public QObject {
    Q_OBJECT
private slots:
    // This runs once before the tests. Test mode points the standard locations at separate test
    // folders, so a run does not touch the settings of the person running it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void boxesStartFromTheSettings() {
        // The nick is padded with spaces and a tab to show that both are trimmed. No path for a
        // choices file is given, so the values of the other boxes checked below are the defaults.
        PlayWindow w(fixedSource("x"), {"  Artist \t", "#Vextilers"});
        QCOMPARE(w.windowTitle(), QStringLiteral("Vextil-Play"));
        QCOMPARE(w.nickBox().text(), QStringLiteral("Artist"));
        QCOMPARE(w.channelBox().text(), QStringLiteral("#Vextilers"));
        QVERIFY(w.tlsBox().isChecked());
        QCOMPARE(w.portBox().value(), 6697);
        QVERIFY(w.autoPaceBox().isChecked());
        // Automatic pace and a delay of one's own exclude each other: the box is disabled while
        // the first is ticked, yet it still shows its 1000.
        QVERIFY(!w.delayBox().isEnabled());
        QCOMPARE(w.delayBox().value(), 1000);
        QVERIFY(w.allLinesButton().isChecked());
        QCOMPARE(w.passwordBox().echoMode(), QLineEdit::Password);
        QVERIFY(!w.stayConnectedBox().isChecked());
        QVERIFY(w.playButton().isEnabled());
        QVERIFY(!w.pauseButton().isEnabled() && !w.resumeButton().isEnabled() &&
                !w.stopButton().isEnabled());
    }

    // The nick box starts with the settings' nick when a server would take it.
    void nickFromTheSettings_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("shown");
        QTest::newRow("centred in spaces") << QByteArray("  Artist  ") << QStringLiteral("Artist");
        // A nick that fails the check leaves the box empty; it is not repaired, so neither the
        // angle brackets here nor the leading digit below is cut away to make a usable name.
        QTest::newRow("the settings' default") << QByteArray("<mynickname>") << QString();
        QTest::newRow("begins with a digit") << QByteArray("9lives") << QString();
        QTest::newRow("holds a space") << QByteArray("my nick") << QString();
    }
    void nickFromTheSettings() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, shown);
        PlayWindow w(fixedSource("x"), {settings.toStdString(), "#art"});
        QCOMPARE(w.nickBox().text(), shown);
    }

    // Server, port, TLS and delay come back in the next run from the file beside the settings;
    // the password never goes there.
    void choicesKeptBetweenRuns() {
        EditorFixture f;
        const QString file = QFileInfo(f.ctx->settingsPath).dir().filePath("vextil-play.ini");
        PlayWindow* w = f.ctx->play();
        QCOMPARE(w->serverBox().text(), QString());
        w->serverBox().setText(QStringLiteral(" irc.example.net "));
        // TLS goes off before the port is typed. 7000 is neither of the two ports that follow the
        // TLS box, 6667 and 6697, so finding it again later proves it came from the file.
        w->tlsBox().setChecked(false);
        w->portBox().setValue(7000);
        QVERIFY(w->autoPaceBox().isChecked());
        w->autoPaceBox().setChecked(false);
        w->delayBox().setValue(250);
        w->passwordBox().setText(QStringLiteral("pw-kept-in-memory"));
        w->close();
        // The old window must be gone before play() is called again. If it were handed back, its
        // boxes would still hold the typed values and prove nothing about the file. The wait gives
        // the event loop time to finish the closing.
        QTRY_VERIFY_WITH_TIMEOUT(!f.ctx->existingPlay(), 5000);
        QVERIFY(QFile::exists(file));
        // The whole configuration folder is searched, not just the one file, so a password written
        // anywhere in it would be found.
        QVERIFY(filesHolding(f.configDir.path(), "pw-kept-in-memory").isEmpty());
        PlayWindow* again = f.ctx->play();
        QCOMPARE(again->serverBox().text(), QStringLiteral("irc.example.net"));
        QCOMPARE(again->portBox().value(), 7000);
        QVERIFY(!again->tlsBox().isChecked());
        QCOMPARE(again->delayBox().value(), 250);
        // The enabled delay box shows that restoring the unticked pace box also brought back its
        // effect, not only its mark.
        QVERIFY(!again->autoPaceBox().isChecked() && again->delayBox().isEnabled());
        QCOMPARE(again->passwordBox().text(), QString());
    }

    // A file edited by hand or damaged gives the defaults for what it does not hold well.
    void damagedChoicesFallBack_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("delay");
        // Two kinds of bad value: text that is no number for the port, and a negative number for
        // the delay. Both end at the defaults.
        QTest::newRow("no such numbers")
            << QByteArray("[play]\nport=abc\ndelay=-5\n") << 6697 << 1000;
        // 70000 is above 65535, the highest port there is. A value out of range gives the default
        // and is not clamped to the nearest limit, so the port becomes 6697 and not 65535.
        QTest::newRow("out of range")
            << QByteArray("[play]\nport=70000\ndelay=999999\n") << 6697 << 1000;
        // A delay of 0 is a valid choice and must not be mistaken for an absent one.
        QTest::newRow("good ones") << QByteArray("[play]\nport=6668\ndelay=0\n") << 6668 << 0;
    }
    void damagedChoicesFallBack() {
        QFETCH(QByteArray, file);
        QFETCH(int, port);
        QFETCH(int, delay);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vextil-play.ini"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        // Closing flushes the text to disk; the window reads the file while it is being built, so
        // this must come first.
        out.close();
        PlayWindow w(fixedSource("x"), {"a", "#a", path});
        QCOMPARE(w.portBox().value(), port);
        QCOMPARE(w.delayBox().value(), delay);
    }

    // Return plays (here it is refused for want of a server, which shows it ran), Escape
    // closes; before a play the progress names the lines the play would send.
    void keysAndTheLineCount() {
        ScriptedDialogs dialogs;
        // "one" and its CR LF take 5 bytes, so a selection from 5 with length 3 covers exactly
        // "two".
        PlayWindow w([] { return PlaySource{"one\r\ntwo\r\nthree", 5, 3}; }, {"a", "#a"});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.progressBar().text(), QStringLiteral("line 0 of 3"));
        w.selectedLinesButton().setChecked(true);
        // Choosing the selected lines recounts at once, without a play: the document has 3 lines,
        // the selection touches 1.
        QCOMPARE(w.progressBar().text(), QStringLiteral("line 0 of 1"));
        w.activateWindow();
        // Key handling depends on the window being active, so the test waits for that before it
        // sends Return.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.nickBox().setFocus();
        QTest::keyClick(&w.nickBox(), Qt::Key_Return);
        // The message is already there when keyClick returns, so no wait is needed. Exactly one
        // also shows that Return did not start the play twice.
        QCOMPARE(dialogs.messages.size(), std::size_t(1));
        QCOMPARE(dialogs.messages[0].text, QStringLiteral("Enter the server to play into."));
        QTest::keyClick(&w.delayBox(), Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    // Names saved in the settings dialog, which keeps them centred in spaces, reach the play
    // window, its checks and the art window's message limit without those spaces.
    void settingsNamesArriveTrimmed_data() {
        QTest::addColumn<QString>("nick");
        QTest::addColumn<QString>("channel");
        // Nicks of 6, 3 and 12 characters leave different amounts of space around them when
        // centred to one width, so trimming is tried with several paddings.
        QTest::newRow("even padding") << QStringLiteral("Artist") << QStringLiteral("#art");
        QTest::newRow("odd padding") << QStringLiteral("Bob") << QStringLiteral("#Vextilers");
        QTest::newRow("full width") << QStringLiteral("TwelveLetter") << QStringLiteral("&c");
    }
    void settingsNamesArriveTrimmed() {
        QFETCH(QString, nick);
        QFETCH(QString, channel);
        EditorFixture f;
        files::SettingsDialog* dialog = f.ctx->newSettingsDialog();
        // The boxes are looked up by object name. If Text1 or Text3 is renamed in the dialog, the
        // name here must follow, since findChild gives null for a name it does not find.
        dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(nick);
        dialog->findChild<QLineEdit*>(QStringLiteral("Text3"))->setText(channel);
        dialog->Command1_Click();
        // This guards the test itself: only if the settings really hold the padded form do the
        // checks below say anything about trimming.
        QCOMPARE(f.ctx->settings.myNick.size(), files::kNameWidth); // stored centred
        QCOMPARE(f.ctx->settings.channel.size(), files::kNameWidth);

        PlayWindow w(f.ctx->host());
        QCOMPARE(w.nickBox().text(), nick);
        QCOMPARE(w.channelBox().text(), channel);
        // Both checks give an empty optional for a name they accept, and otherwise the text of the
        // problem.
        QCOMPARE(play::nickProblem(nick.toStdString()), std::optional<QString>());
        QCOMPARE(play::channelProblem(channel.toStdString()), std::optional<QString>());
        art::ArtWindow* artWindow = f.ctx->art();
        // The art window must be told that the settings changed before its cache is asked, so that
        // the context checked below is built from the new names.
        artWindow->settingsChanged();
        QCOMPARE(artWindow->view().cache().checkContext().nick, nick.toStdString());
        QCOMPARE(artWindow->view().cache().checkContext().channel, channel.toStdString());
        QCOMPARE(artWindow->view().cache().limit(),
                 irc::playbackLimit(nick.toStdString(), channel.toStdString()));
    }

    // A Windows-1252 document with characters above 0x7F is told of once before the play, with
    // the conversion offered: Yes converts and plays UTF-8, No plays the bytes as they are,
    // Cancel plays nothing; a UTF-8 or plain ASCII document is not asked about.
    void encodingQuestionBeforePlaying_data() {
        // The encodings and the button travel as int and are cast back in the test, which spares
        // registering the enums with Qt's meta-type system. The bytes stay QByteArray so that no
        // text conversion alters them.
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<int>("answer"); // -1: no question expected
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<int>("encodingAfter");
        const int cp = int(text::Encoding::Cp1252);
        const int u8 = int(text::Encoding::Utf8);
        // The letter é is the single byte E9 in Windows-1252 and the pair C3 A9 in UTF-8, so the 4
        // bytes typed become 5 on the wire, and the buffer's own format changes with them.
        QTest::newRow("convert") << QByteArray("caf\xE9") << cp << int(ui::Button::Yes)
                                 << QByteArray("caf\xC3\xA9") << u8;
        QTest::newRow("play as it is")
            << QByteArray("caf\xE9") << cp << int(ui::Button::No) << QByteArray("caf\xE9") << cp;
        QTest::newRow("cancel") << QByteArray("caf\xE9") << cp << int(ui::Button::Cancel)
                                << QByteArray() << cp;
        QTest::newRow("UTF-8 document")
            << QByteArray("caf\xC3\xA9") << u8 << -1 << QByteArray("caf\xC3\xA9") << u8;
        // Bytes up to 0x7F are the same in both encodings, so there is nothing to ask although the
        // document is marked Windows-1252, and that mark stays.
        QTest::newRow("ASCII") << QByteArray("cafe") << cp << -1 << QByteArray("cafe") << cp;
    }
    void encodingQuestionBeforePlaying() {
        QFETCH(QByteArray, doc);
        QFETCH(int, encoding);
        QFETCH(int, answer);
        QFETCH(QByteArray, received);
        QFETCH(int, encodingAfter);
        if (!NgircdServer::available())
            QSKIP("ngircd or openssl is not installed");
        // The watcher is a second client, so the checks below look at the bytes the server passed
        // on, not at what the window believes it sent.
        WatchedChannel irc;
        QVERIFY2(irc.open(), qPrintable(irc.error()));
        EditorFixture f;
        f.buffer().setText(doc.toStdString(),
                           text::DocumentFormat{text::Encoding(encoding), text::LineBreak::CrLf});
        PlayWindow w(f.ctx->host());
        pointAt(w, irc.server);
        w.nickBox().setText(QStringLiteral("artist"));
        w.channelBox().setText(QStringLiteral("#art"));
        // The answer is queued before the click because the question comes up during the play it
        // belongs to. Where no question is expected nothing is queued, and the message count below
        // must be 0.
        if (answer >= 0)
            f.dialogs.answers.push_back(ui::Button(answer));
        w.Play_Click();
        QVERIFY(waitUntilIdle(w));
        QCOMPARE(f.dialogs.messages.size(), std::size_t(answer >= 0 ? 1 : 0));
        if (answer >= 0)
            QVERIFY(f.dialogs.messages[0].text.contains(QLatin1String("above 0x7F in 1 of")));
        QCOMPARE(int(f.buffer().format().encoding), encodingAfter);
        // An empty expectation marks the cancelled row: no message arrived and the session is
        // disconnected.
        if (received.isEmpty()) {
            QCOMPARE(w.session().state(), play::PlaySession::State::Disconnected);
            QVERIFY(irc.watcher.messages().empty());
            return;
        }
        // The window can be idle before the watcher has received the line, so the count is waited
        // for and not read once.
        QTRY_COMPARE_WITH_TIMEOUT(irc.watcher.messages().size(), std::size_t(1), 5000);
        QCOMPARE(irc.watcher.messages()[0].text, received);
    }

    void portFollowsTlsUntilEdited() {
        PlayWindow w(fixedSource("x"), {"a", "#a"});
        w.tlsBox().setChecked(false);
        QCOMPARE(w.portBox().value(), 6667);
        w.tlsBox().setChecked(true);
        QCOMPARE(w.portBox().value(), 6697);
        // Setting the value from code counts as an edit too. From here on the port is the user's,
        // and TLS no longer moves it.
        w.portBox().setValue(7000);
        w.tlsBox().setChecked(false);
        QCOMPARE(w.portBox().value(), 7000);
    }

    // Told before connecting: the nick (the settings' default is not one), an empty document,
    // and the lines that cannot be played, all of them listed.
    void refusedBeforeConnecting_data() {
        QTest::addColumn<QString>("nick");
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("default nick")
            << QStringLiteral("<mynickname>") << QByteArray("art")
            << QStringList{QStringLiteral("A nick may hold the letters A-Z and a-z")};
        QTest::newRow("nothing to play") << QStringLiteral("artist") << QByteArray()
                                         << QStringList{QStringLiteral("nothing to play")};
        QTest::newRow("bad lines")
            << QStringLiteral("artist") << QByteArray("ok\r\nbad\nline\r\n/quit\r\n")
            << QStringList{QStringLiteral("Line 2: holds a lone LF"),
                           QStringLiteral("Line 3: is the IRC command /quit")};
    }
    void refusedBeforeConnecting() {
        QFETCH(QString, nick);
        QFETCH(QByteArray, document);
        QFETCH(QStringList, told);
        ScriptedDialogs dialogs;
        PlayWindow w(fixedSource(document.toStdString()), {"", "#art"});
        // Nobody listens there: a connection attempt would end in a different message.
        w.serverBox().setText(QStringLiteral("127.0.0.1"));
        w.tlsBox().setChecked(false);
        w.portBox().setValue(1);
        // The nick is typed into the box and not passed with the settings, because the window
        // would leave a bad one out and the test would then see an empty nick.
        w.nickBox().setText(nick);
        w.Play_Click();
        QVERIFY(waitUntilIdle(w));
        QCOMPARE(dialogs.messages.size(), std::size_t(1));
        for (const QString& part : told)
            QVERIFY2(dialogs.messages[0].text.contains(part), qPrintable(dialogs.messages[0].text));
        QCOMPARE(w.session().state(), play::PlaySession::State::Disconnected);
        // The log would name the attempt, so its absence shows that the refusal came before any
        // connection was tried.
        QVERIFY(!w.logPane().toPlainText().contains(QStringLiteral("Connecting")));
    }

    // The selected lines of the live editor go out; the progress bar counts them; the
    // password opens the server and is found neither in the log nor in any file written,
    // the settings file included.
    void playsTheSelectedLinesWithAPassword() {
        if (!NgircdServer::available())
            QSKIP("ngircd or openssl is not installed");
        const QByteArray password = "pw-Zk4-only-in-memory";
        NgircdOptions options;
        options.password = QString::fromLatin1(password);
        WatchedChannel irc(options);
        QVERIFY2(irc.open(), qPrintable(irc.error()));

        EditorFixture f;
        // The literal is split after \x03 because a hex escape takes as many hex digits as follow;
        // joined, the 4 would become part of the escape.
        f.buffer().setText("one\r\n\x03"
                           "4two\r\nthree\r\nfour");
        f.buffer().setSelStart(7);  // inside line 2
        f.buffer().setSelLength(6); // into line 3
        PlayWindow w(f.ctx->host());
        // The settings' default nick is none a server takes: the box starts empty.
        QCOMPARE(w.nickBox().text(), QString());
        QCOMPARE(w.channelBox().text(), QStringLiteral("#Vextilers"));
        pointAt(w, irc.server);
        w.nickBox().setText(QStringLiteral("artist"));
        w.channelBox().setText(QStringLiteral("#art"));
        w.passwordBox().setText(QString::fromLatin1(password));
        w.selectedLinesButton().setChecked(true);
        w.Play_Click();
        // Checked without a wait: the button must be off as soon as Play_Click() returns, or
        // waitUntilIdle() would take the play for finished before it began.
        QVERIFY(!w.playButton().isEnabled());
        QVERIFY(waitUntilIdle(w));
        QTRY_COMPARE_WITH_TIMEOUT(irc.watcher.messages().size(), std::size_t(2), 5000);
        QCOMPARE(irc.watcher.messages()[0].text, QByteArray("\x03"
                                                            "4two"));
        QCOMPARE(irc.watcher.messages()[1].text, QByteArray("three"));
        // The total is that of the selection, 2, not the 4 lines of the document.
        QCOMPARE(w.progressBar().text(), QStringLiteral("line 2 of 2"));
        QVERIFY(f.dialogs.messages.empty());

        // Storing the settings first, and checking that the file exists, ensures the search has
        // something to look through; an empty folder would pass without proving anything.
        app::StoreSettings(*f.ctx);
        QVERIFY(QFile::exists(f.ctx->settingsPath));
        QCOMPARE(filesHolding(f.configDir.path(), password), QStringList());
        const QString log = w.logPane().toPlainText();
        // The masked command must be in the log. Without this, a log that left out the login
        // altogether would also pass the check that follows.
        QVERIFY2(log.contains(QStringLiteral("PASS ********")), qPrintable(log));
        QVERIFY(!log.contains(QString::fromLatin1(password)));
    }

    // A server that wants a password and is given a wrong one or none: ngircd answers with
    // ERROR alone and closes, and the window tells the refusal, not a closed connection.
    void refusedPasswordIsTold_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("wrong") << QStringLiteral("not-it");
        QTest::newRow("none") << QString();
    }
    void refusedPasswordIsTold() {
        if (!NgircdServer::available())
            QSKIP("ngircd or openssl is not installed");
        QFETCH(QString, typed);
        NgircdOptions options;
        options.password = QStringLiteral("pw-Rq8-wanted");
        WatchedChannel irc(options);
        QVERIFY2(irc.open(), qPrintable(irc.error()));
        ScriptedDialogs dialogs;
        PlayWindow w(fixedSource("art\r\n"), {"", "#art"});
        pointAt(w, irc.server);
        w.nickBox().setText(QStringLiteral("artist"));
        w.channelBox().setText(QStringLiteral("#art"));
        w.passwordBox().setText(typed);
        w.Play_Click();
        QVERIFY(waitUntilIdle(w));
        // One message only: the closing of the connection that follows the refusal must not bring
        // up a second one.
        QCOMPARE(dialogs.messages.size(), std::size_t(1));
        const QString told = dialogs.messages[0].text;
        QVERIFY2(told.startsWith(QStringLiteral("The server refused the password.")),
                 qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral("closed the connection")), qPrintable(told));
        // The watcher sends a PING and waits for the reply holding "settled". The server answers
        // in order, so a line it had passed on earlier would have arrived by then, and the count
        // of 0 is final and not just early.
        QVERIFY(irc.watcher.sendRaw("PING :settled", "settled"));
        QCOMPARE(irc.watcher.messages().size(), std::size_t(0));
    }

    // The buttons follow the play: Pause while it runs, Resume while paused and after a stop,
    // Play again once it has ended.
    // The join shows the user and host the server puts in front of the player's messages;
    // they are kept for that server, for the next limit.
    void joinTeachesTheServersPrefix() {
        if (!NgircdServer::available())
            QSKIP("ngircd or openssl is not installed");
        WatchedChannel irc;
        QVERIFY2(irc.open(), qPrintable(irc.error()));
        ScriptedDialogs dialogs;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("vextil-servers.ini"));
        PlayWindow w(fixedSource("art\r\n"), {"artist", "#art"});
        // The path must be set before the play, since the prefix is learned and written during the
        // join.
        w.setServerPrefixesPath(path);
        pointAt(w, irc.server);
        w.Play_Click();
        QVERIFY(waitUntilIdle(w));
        QByteArray shown;
        // ":artist!" is 8 characters long, and what follows up to the first space is user@host. In
        // ":artist!~a@localhost JOIN :#art" the space is at 20, so mid(8, 12) gives
        // "~a@localhost".
        for (const QByteArray& line : irc.watcher.lines())
            if (line.startsWith(":artist!") && line.contains(" JOIN "))
                shown = line.mid(8, line.indexOf(' ') - 8);
        // The prefix is kept under host and port together, so the same port the play used is
        // needed to find it.
        const auto known = play::knownPrefix(path, NgircdServer::host(), irc.server.port());
        QVERIFY(known);
        QCOMPARE(QByteArray::fromStdString(known->user + "@" + known->host), shown);
        // Only one server has been learned in this fresh folder, so the latest one must be the
        // same.
        QCOMPARE(play::latestKnownPrefix(path), known);
    }

    void buttonsFollowThePlay() {
        if (!NgircdServer::available())
            QSKIP("ngircd or openssl is not installed");
        WatchedChannel irc;
        QVERIFY2(irc.open(), qPrintable(irc.error()));
        ScriptedDialogs dialogs;
        std::string art;
        // Twenty lines with the delay of 100 set below leave time to pause and stop before the
        // play ends by itself.
        for (int i = 1; i <= 20; ++i)
            art += "line " + std::to_string(i) + "\r\n";
        PlayWindow w(fixedSource(art), {"artist", "#art"});
        pointAt(w, irc.server);
        w.autoPaceBox().setChecked(false);
        QVERIFY(w.delayBox().isEnabled());
        w.delayBox().setValue(100);
        w.Play_Click();
        // Waiting for the first line ensures the clicks below meet a play that is already sending,
        // not one still connecting.
        QTRY_VERIFY_WITH_TIMEOUT(irc.watcher.messages().size() >= 1, 10000);
        QVERIFY(w.pauseButton().isEnabled() && w.stopButton().isEnabled());
        QVERIFY(!w.playButton().isEnabled() && !w.resumeButton().isEnabled());
        QTest::mouseClick(&w.pauseButton(), Qt::LeftButton);
        QVERIFY(w.resumeButton().isEnabled() && !w.pauseButton().isEnabled());
        QTest::mouseClick(&w.resumeButton(), Qt::LeftButton);
        QVERIFY(w.pauseButton().isEnabled());
        QTest::mouseClick(&w.stopButton(), Qt::LeftButton);
        // A stop leaves two ways on: Play starts over, Resume carries on from the line reached. A
        // pause, by contrast, offers Resume.
        QVERIFY(w.playButton().isEnabled() && w.resumeButton().isEnabled());
        QVERIFY(!w.stopButton().isEnabled() && !w.pauseButton().isEnabled());
        QVERIFY(dialogs.messages.empty());
        const int sent = w.session().sentCount();
        // If all 20 had gone out before the stop, there would be nothing left to resume and the
        // rest of the test would be empty.
        QVERIFY(sent < 20);
        QCOMPARE(w.progressBar().text(), QStringLiteral("line %1 of 20").arg(sent));
        // Resume after the stop sends the rest.
        QTest::mouseClick(&w.resumeButton(), Qt::LeftButton);
        // The watcher's count runs on from before the stop, so 20 means the whole document and not
        // the part sent after Resume.
        QTRY_COMPARE_WITH_TIMEOUT(irc.watcher.messages().size(), std::size_t(20), 20000);
        QVERIFY(waitUntilIdle(w));
        QCOMPARE(irc.watcher.messages().back().text, QByteArray("line 20"));
    }

    // Staying connected keeps the channel between plays; unticking the box leaves it.
    void staysConnectedUntilUnticked() {
        if (!NgircdServer::available())
            QSKIP("ngircd or openssl is not installed");
        WatchedChannel irc;
        QVERIFY2(irc.open(), qPrintable(irc.error()));
        ScriptedDialogs dialogs;
        PlayWindow w(fixedSource("again"), {"artist", "#art"});
        pointAt(w, irc.server);
        w.stayConnectedBox().setChecked(true);
        w.Play_Click();
        QVERIFY(waitUntilIdle(w));
        // The second play starts from a session that is still connected and joined.
        w.Play_Click();
        QVERIFY(waitUntilIdle(w));
        QTRY_COMPARE_WITH_TIMEOUT(irc.watcher.messages().size(), std::size_t(2), 5000);
        QCOMPARE(w.session().state(), play::PlaySession::State::Ready);
        // Both messages have arrived by now, so a QUIT sent between the plays would already have
        // been seen.
        QVERIFY(!irc.watcher.saw(" QUIT :"));
        // Unticking is enough to leave; no further play or click is needed. The QUIT reaches the
        // watcher through the server, hence the wait.
        w.stayConnectedBox().setChecked(false);
        QTRY_VERIFY_WITH_TIMEOUT(irc.watcher.saw(" QUIT :"), 5000);
        QCOMPARE(w.session().state(), play::PlaySession::State::Disconnected);
    }

    // An untrusted certificate: the window asks; trusted for this session, the play goes on.
    void asksToTrustTheCertificate() {
        if (!NgircdServer::available() || !QSslSocket::supportsSsl())
            QSKIP("ngircd, openssl or a TLS backend is missing");
        NgircdOptions options;
        options.tls = true;
        WatchedChannel irc(options);
        QVERIFY2(irc.open(), qPrintable(irc.error()));
        ScriptedDialogs dialogs;
        // Only one answer is queued, and it must be there before the play starts, since the
        // question appears during the TLS handshake.
        dialogs.answers = {ui::Button::Yes};
        PlayWindow w(fixedSource("secure art"), {"artist", "#art"});
        pointAt(w, irc.server, true);
        w.Play_Click();
        QTRY_COMPARE_WITH_TIMEOUT(irc.watcher.messages().size(), std::size_t(1), 20000);
        QCOMPARE(irc.watcher.messages()[0].text, QByteArray("secure art"));
        // One message in all: the certificate is asked about once, and no error follows the
        // trusted connection.
        QCOMPARE(dialogs.messages.size(), std::size_t(1));
        QVERIFY(dialogs.messages[0].text.contains(QStringLiteral("not trusted")));
        QVERIFY(dialogs.messages[0].text.contains(QStringLiteral("this session only")));
    }

    // An error says how many lines arrived, and Resume is offered.
    void errorOffersResume() {
        ScriptedDialogs dialogs;
        PlayWindow w(fixedSource("a\r\nb"), {"artist", "#art"});
        const quint16 port = portNobodyListensOn();
        // 0 would mean that no unused port was found, and the test could not bring about a refused
        // connection.
        QVERIFY(port != 0);
        w.serverBox().setText(QStringLiteral("127.0.0.1"));
        w.tlsBox().setChecked(false);
        w.portBox().setValue(port);
        w.Play_Click();
        QVERIFY(waitUntilIdle(w));
        QCOMPARE(dialogs.messages.size(), std::size_t(1));
        // "a\r\nb" holds two lines and none was sent, hence 0 of 2.
        QVERIFY2(dialogs.messages[0].text.contains(QStringLiteral("0 of 2 lines arrived")),
                 qPrintable(dialogs.messages[0].text));
        // Resume is offered even when the connection failed before the first line went out.
        QVERIFY(w.resumeButton().isEnabled());
    }
};

// QTEST_MAIN creates a full application object, which widgets need. The moc file is included
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPlayWindow)
#include "tst_play_window.moc"
