#include "cli_process.h"
#include "support/file_bytes.h"
#include "support/irc_observer.h"
#include "support/ngircd_server.h"
#include "support/temp_folder.h"

#include <QDeadlineTimer>
#include <QtTest>

#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

using namespace vextil::testing;

namespace {

// The built program on a terminal of its own (a pseudo-terminal that is its controlling
// terminal), as a user at a terminal runs it. Ends only the process it started.
class TerminalRun {
public:
    TerminalRun(const QStringList& arguments, const QProcessEnvironment& env) {
        // Everything the child needs is made before fork: after it, only exec.
        std::vector<QByteArray> argStore{QByteArray(VEXTIL_BINARY)};
        for (const QString& a : arguments)
            argStore.push_back(a.toLocal8Bit());
        std::vector<QByteArray> envStore;
        for (const QString& e : env.toStringList())
            envStore.push_back(e.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& a : argStore)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (QByteArray& e : envStore)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
    }
    ~TerminalRun() {
        if (pid_ > 0 && exitCode_ < -1) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0)
            ::close(master_);
    }
    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;

    // The signal that ended it; 0 when it exited or still runs.
    int endSignal() const { return endSignal_; }
    bool started() const { return pid_ > 0 && master_ >= 0; }
    // Everything the program wrote to its terminal so far, and the terminal's echo.
    const QByteArray& shown() const { return shown_; }
    void type(const QByteArray& keys) {
        [[maybe_unused]] auto n = ::write(master_, keys.data(), keys.size());
    }
    bool echoes() const {
        termios t{};
        return ::tcgetattr(master_, &t) == 0 && (t.c_lflag & ECHO) != 0;
    }

    // Reads what the terminal shows until it holds `part` (bounded); the test's own sockets
    // are served meanwhile.
    bool waitForShown(const QByteArray& part, int timeoutMs) {
        const QDeadlineTimer deadline(timeoutMs);
        while (!shown_.contains(part) && !deadline.hasExpired() && readSome())
            QCoreApplication::processEvents();
        return shown_.contains(part);
    }
    // Its exit status once it ended (bounded), reading the terminal to the end; -1 when it
    // did not end in time or ended by a signal.
    int waitForExit(int timeoutMs) {
        const QDeadlineTimer deadline(timeoutMs);
        while (exitCode_ < -1 && !deadline.hasExpired()) {
            readSome();
            QCoreApplication::processEvents();
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                endSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            }
        }
        while (readSome()) {
        }
        return exitCode_ < -1 ? -1 : exitCode_;
    }

private:
    // False once the terminal has nothing more to give (the program closed it).
    bool readSome() {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            return exitCode_ < -1;
        char buffer[4096];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        shown_.append(buffer, n);
        return true;
    }

    pid_t pid_ = -1;
    int master_ = -1;
    int exitCode_ = -2; // -2: still running
    int endSignal_ = 0;
    QByteArray shown_;
};

const QByteArray kPrompt = "Server password (Return for none): ";

} // namespace

// The server password asked on the terminal when VEXTIL_PASSWORD is not set, and what play
// says when there is neither.
class TestCliPassword : public QObject, TempFolder {
    Q_OBJECT

    QStringList playArguments(const NgircdServer& server) const {
        return {"play",
                "--server",
                server.host(),
                "--port",
                QString::number(server.port()),
                "--nick",
                "artist",
                "--channel",
                "#art",
                "--delay",
                "20",
                at(QStringLiteral("art.txt"))};
    }

private Q_SLOTS:
    void initTestCase() {
        if (!NgircdServer::available())
            QSKIP("ngircd is not installed");
        writeBytes(at(QStringLiteral("art.txt")), "first\r\nsecond\r\n");
    }

    // Asked with the echo off: the typed password never shows, and the server takes it.
    void asksOnTheTerminal_data() {
        QTest::addColumn<QString>("serverPassword");
        QTest::addColumn<QString>("variable"); // VEXTIL_PASSWORD; null: not set
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("said");
        const QByteArray sent = "vextil32: All 2 lines were sent.";
        // A terminal's Return key sends CR, which the terminal turns into a line end.
        QTest::newRow("typed") << "pw-7Hq2" << QString() << QByteArray("pw-7Hq2\r") << true << 0
                               << sent;
        QTest::newRow("typed, LF")
            << "pw;Lf9!" << QString() << QByteArray("pw;Lf9!\n") << true << 0 << sent;
        QTest::newRow("Return for none")
            << QString() << QString() << QByteArray("\r") << true << 0 << sent;
        QTest::newRow("typed wrong") << "pw-7Hq2" << QString() << QByteArray("pw-wrong\r") << true
                                     << 1 << QByteArray("The server refused the password.");
        QTest::newRow("the variable wins") << "pw-7Hq2"
                                           << "pw-7Hq2" << QByteArray() << false << 0 << sent;
        QTest::newRow("the variable, empty")
            << QString() << "" << QByteArray() << false << 0 << sent;
    }
    void asksOnTheTerminal() {
        QFETCH(QString, serverPassword);
        QFETCH(QString, variable);
        QFETCH(QByteArray, typed);
        QFETCH(bool, asked);
        QFETCH(int, code);
        QFETCH(QByteArray, said);
        NgircdOptions options;
        options.password = serverPassword;
        NgircdServer server(options);
        QVERIFY2(server.start(), qPrintable(server.error()));
        IrcObserver watcher("watcher");
        watcher.setPassword(serverPassword.toUtf8());
        QVERIFY2(watcher.joinChannel(server.host(), server.port(), "#art"),
                 qPrintable(watcher.error()));
        QProcessEnvironment env = headlessEnvironment(at(QStringLiteral("config")));
        env.insert(QStringLiteral("TERM"), QStringLiteral("dumb"));
        if (!variable.isNull())
            env.insert(QStringLiteral("VEXTIL_PASSWORD"), variable);
        TerminalRun run(playArguments(server), env);
        if (!run.started())
            QSKIP("no pseudo-terminal to run on here");
        if (asked) {
            QVERIFY2(run.waitForShown(kPrompt, 20000), run.shown().constData());
            // The prompt is shown once the echo is off, never before.
            QVERIFY(!run.echoes());
            run.type(typed);
        }
        QCOMPARE(run.waitForExit(30000), code);
        const QByteArray shown = run.shown();
        QVERIFY2(shown.contains(said), shown.constData());
        QCOMPARE(shown.contains(kPrompt), asked);
        const QByteArray password = typed.trimmed();
        if (!password.isEmpty())
            QVERIFY2(!shown.contains(password), shown.constData());
        QVERIFY2(!shown.contains("no terminal"), shown.constData());
        // The terminal is left as it was found.
        if (asked)
            QVERIFY(run.echoes());
        if (code == 0)
            QTRY_COMPARE_WITH_TIMEOUT(watcher.textsFrom("artist"),
                                      (QList<QByteArray>{"first", "second"}), 10000);
        if (code != 0) {
            QVERIFY(watcher.sendRaw("PING :settled", "settled"));
            QCOMPARE(watcher.textsFrom("artist"), QList<QByteArray>());
        }
    }

    // Ctrl+C at the prompt ends the program as Ctrl+C does, with the terminal's echo back on
    // and nothing sent.
    void interruptAtThePrompt() {
        NgircdServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        QProcessEnvironment env = headlessEnvironment(at(QStringLiteral("config")));
        TerminalRun run(playArguments(server), env);
        if (!run.started())
            QSKIP("no pseudo-terminal to run on here");
        QVERIFY2(run.waitForShown(kPrompt, 20000), run.shown().constData());
        QVERIFY(!run.echoes());
        run.type("half typed\x03");
        QCOMPARE(run.waitForExit(30000), -1);
        QCOMPARE(run.endSignal(), SIGINT);
        QVERIFY(run.echoes());
        QVERIFY2(!run.shown().contains("half typed"), run.shown().constData());
        QVERIFY2(!server.output().contains("artist"), server.output().constData());
    }

    // Without a terminal or the variable there is nobody to ask: play says so and goes
    // without a password, which a server that wants one refuses.
    void saysWhenNobodyCanBeAsked_data() {
        QTest::addColumn<QString>("serverPassword");
        QTest::addColumn<int>("code");
        QTest::newRow("server without a password") << QString() << 0;
        QTest::newRow("server with a password") << "pw-7Hq2" << 1;
    }
    void saysWhenNobodyCanBeAsked() {
        QFETCH(QString, serverPassword);
        QFETCH(int, code);
        NgircdOptions options;
        options.password = serverPassword;
        NgircdServer server(options);
        QVERIFY2(server.start(), qPrintable(server.error()));
        const CliRun run = runCli(playArguments(server), at(QStringLiteral("config")));
        QCOMPARE(run.exitCode, code);
        QVERIFY2(run.err.startsWith("vextil32: VEXTIL_PASSWORD is not set and there is no "
                                    "terminal to ask on: playing without a server password\n"),
                 run.err.constData());
        QVERIFY2(!run.err.contains(kPrompt), run.err.constData());
        if (code != 0)
            QVERIFY2(run.err.contains("0 of 2 lines arrived."), run.err.constData());
    }
};

QTEST_GUILESS_MAIN(TestCliPassword)
#include "tst_cli_password.moc"
