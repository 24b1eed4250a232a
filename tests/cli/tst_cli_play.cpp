/*
 * Plays text files with the built program to a local ngircd and checks the result from both ends:
 * an IrcObserver in the channel records what arrives, and the process gives its exit code and
 * standard error. Each test starts the server, joins the watcher and only then starts the program,
 * so the watcher is in the channel before the first line. One test lets plays run to their end or
 * refusal, the other interrupts a long one with SIGINT.
 */
#include "cli_process.h"
#include "support/file_bytes.h"
#include "support/irc_observer.h"
#include "support/ngircd_server.h"
#include "support/temp_folder.h"

#include <QtTest>

#include <csignal>

using namespace vextil::testing;

class TestCliPlay : public QObject, TempFolder {
    Q_OBJECT

    QStringList playArguments(const NgircdServer& server, const QString& file, int delayMs) {
        return {"play",
                "--server",
                NgircdServer::host(),
                "--port",
                QString::number(server.port()),
                "--nick",
                "artist",
                "--channel",
                "#art",
                "--delay",
                QString::number(delayMs),
                file};
    }

    // Returns once the program has started, so a test can signal it or watch the channel while it
    // plays. A null password adds no VEXTIL_PASSWORD to the environment; an empty one that isn't
    // null would set it to an empty value.
    void startPlay(QProcess& p, const QStringList& arguments, const QString& password) {
        QProcessEnvironment env = headlessEnvironment(at(QStringLiteral("config")));
        if (!password.isNull())
            env.insert(QStringLiteral("VEXTIL_PASSWORD"), password);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VEXTIL_BINARY), arguments);
        QVERIFY(p.waitForStarted(10000));
        // Gives the program end-of-file on standard input, so it can't wait there for the test.
        p.closeWriteChannel();
    }

private Q_SLOTS:
    void initTestCase() {
        if (!NgircdServer::available())
            QSKIP("ngircd is not installed");
    }

    // The lines arrive as the play window sends them; the password comes from the environment;
    // what the checks refuse is not sent at all.
    void plays_data() {
        QTest::addColumn<QString>("serverPassword");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<QByteArray>>("arrived");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("said");
        // The literals are split after the hex escapes because a following 4 or A would be read as
        // another hex digit. Of the four lines, "/say hi" arrives as "hi" and "/me waves" as a
        // CTCP ACTION.
        const QByteArray art = "\x03"
                               "4,4  \x03"
                               "\r\n/say hi\r\n/me waves\r\n\r\n";
        // An empty line goes as one space, which ngircd drops from the end of the message.
        const QList<QByteArray> all = {"\x03"
                                       "4,4  \x03",
                                       "hi",
                                       "\x01"
                                       "ACTION waves\x01",
                                       ""};
        QTest::newRow("no password") << QString() << QString() << art << all << 0
                                     << QByteArray("vextil32: All 4 lines were sent.\n");
        QTest::newRow("password") << "sekrit"
                                  << "sekrit" << art << all << 0
                                  << QByteArray("vextil32: All 4 lines were sent.\n");
        QTest::newRow("wrong password")
            << "sekrit"
            << "wrong" << art << QList<QByteArray>() << 1 << QByteArray("0 of 4 lines arrived.");
        QTest::newRow("a command is refused")
            << QString() << QString() << QByteArray("art\r\n/join #other\r\n")
            << QList<QByteArray>() << 1 << QByteArray("Line 2");
    }
    void plays() {
        QFETCH(QString, serverPassword);
        QFETCH(QString, given);
        QFETCH(QByteArray, file);
        QFETCH(QList<QByteArray>, arrived);
        QFETCH(int, code);
        QFETCH(QByteArray, said);
        NgircdOptions options;
        options.password = serverPassword;
        NgircdServer server(options);
        QVERIFY2(server.start(), qPrintable(server.error()));
        IrcObserver watcher("watcher");
        // The watcher gets the server's real password, so it can join even in the row where the
        // player's is wrong.
        watcher.setPassword(serverPassword.toUtf8());
        QVERIFY2(watcher.joinChannel(server.host(), server.port(), "#art"),
                 qPrintable(watcher.error()));
        const QString path = at(QStringLiteral("art.txt"));
        writeBytes(path, file);
        QProcess p;
        startPlay(p, playArguments(server, path, 20), given);
        // QTRY runs the event loop while it waits, so the watcher's connection is served during
        // the play.
        QTRY_COMPARE_WITH_TIMEOUT(p.state(), QProcess::NotRunning, 30000);
        const QByteArray err = p.readAllStandardError();
        QCOMPARE(p.exitCode(), code);
        QVERIFY2(err.contains(said), err.constData());
        // The program may exit before the watcher has read the last lines, so they are waited for.
        QTRY_COMPARE_WITH_TIMEOUT(watcher.textsFrom("artist"), arrived, 10000);
        // Progress went to standard error, nothing to standard output.
        QCOMPARE(p.readAllStandardOutput(), QByteArray());
        if (code == 0)
            QVERIFY2(err.contains("vextil32: 1 of 4 lines sent\n"), err.constData());
    }

    // Ctrl+C ends the play after what was sent, says QUIT, and tells how many lines arrived.
    void interruptStopsCleanly() {
        NgircdServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        IrcObserver watcher("watcher");
        QVERIFY2(watcher.joinChannel(server.host(), server.port(), "#art"),
                 qPrintable(watcher.error()));
        QByteArray lines;
        // With a delay of 300 ms, forty lines take close to 12 seconds, so a signal after the
        // second line lands well before the end.
        for (int i = 1; i <= 40; ++i)
            lines += "line " + QByteArray::number(i) + "\r\n";
        const QString path = at(QStringLiteral("long.txt"));
        writeBytes(path, lines);
        QProcess p;
        startPlay(p, playArguments(server, path, 300), QString());
        QTRY_VERIFY_WITH_TIMEOUT(watcher.textsFrom("artist").size() >= 2, 20000);
        ::kill(pid_t(p.processId()), SIGINT);
        QTRY_COMPARE_WITH_TIMEOUT(p.state(), QProcess::NotRunning, 10000);
        // NormalExit shows that the program handled SIGINT and exited by itself; dying from the
        // signal would give CrashExit.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(watcher.saw(" QUIT "), 10000);
        QByteArray quit;
        for (const QByteArray& line : watcher.lines())
            if (line.contains(" QUIT "))
                quit = line;
        // Said by the player, not made up by the server for a connection that was dropped.
        QVERIFY2(quit.startsWith(":artist!") && quit.endsWith("Vextil32\""), quit.constData());
        // Counted after the QUIT was seen, because the player's texts come before it on the
        // connection. If 3 arrived, standard error must say "3 of 40 lines arrived."
        const int arrived = int(watcher.textsFrom("artist").size());
        QVERIFY(arrived >= 2 && arrived < 40);
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(err.contains("The play was stopped. " + QByteArray::number(arrived) +
                              " of 40 lines arrived.\n"),
                 err.constData());
    }
};

QTEST_GUILESS_MAIN(TestCliPlay)
#include "tst_cli_play.moc"
