/*
 * Drives an irssi client from outside by running one short tmux command per action. start() writes
 * both configurations into the temporary directory and opens the session; type() and capture()
 * then act on its pane, so they need a successful start() first. Everything goes through tmux(),
 * which finds the server by its socket in that directory and leaves the reason of the latest
 * failure in error_.
 */
#include "irssi_session.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace vextil::testing {

namespace {

constexpr int kCommandTimeoutMs = 10000;

bool writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// No timestamps, so each message line starts with the sender's nick.
QByteArray irssiConfig(quint16 port, const QString& nick, const QString& channel) {
    // The two-argument arg() fills %2 and %3 in one pass, so a nick that contains "%3" is not
    // replaced again.
    return QStringLiteral(
               "servers = ( { address = \"127.0.0.1\"; chatnet = \"test\"; port = \"%1\"; "
               "autoconnect = \"yes\"; } );\n"
               "chatnets = { test = { type = \"IRC\"; }; };\n"
               "channels = ( { name = \"%3\"; chatnet = \"test\"; autojoin = \"yes\"; } );\n"
               "settings = {\n"
               "  core = { real_name = \"%2\"; user_name = \"%2\"; nick = \"%2\"; };\n"
               "  \"fe-common/core\" = { timestamps = \"no\"; };\n"
               "};\n")
        .arg(port)
        .arg(nick, channel)
        .toUtf8();
}

} // namespace

// The body runs before dir_ is destroyed, so the socket is still there for kill-server.
IrssiSession::~IrssiSession() {
    stop();
}

bool IrssiSession::available() {
    return !QStandardPaths::findExecutable(QStringLiteral("irssi")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("tmux")).isEmpty();
}

bool IrssiSession::tmux(const QStringList& args, QByteArray* out) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // tmux sets this inside its own sessions; without it the commands behave the same when the
    // tests themselves run under tmux.
    env.remove(QStringLiteral("TMUX"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("tmux"),
            QStringList{QStringLiteral("-S"), dir_.filePath(QStringLiteral("tmux.sock")),
                        QStringLiteral("-f"), dir_.filePath(QStringLiteral("tmux.conf"))} +
                args);
    // Also false when tmux could not be started. The second wait lets the killed process end
    // before p is destroyed.
    if (!p.waitForFinished(kCommandTimeoutMs)) {
        p.kill();
        p.waitForFinished(kCommandTimeoutMs);
        error_ = QStringLiteral("tmux %1 did not finish").arg(args.value(0));
        return false;
    }
    // Filled before the exit code is checked, so the caller gets the output of a failed command
    // too.
    if (out)
        *out = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error_ = QStringLiteral("tmux %1: %2")
                     .arg(args.value(0), QString::fromLocal8Bit(p.readAllStandardError()));
        return false;
    }
    return true;
}

bool IrssiSession::start(quint16 port, const QString& nick, const QString& channel, int columns,
                         int rows) {
    const QString home = dir_.filePath(QStringLiteral("irssi"));
    if (!dir_.isValid() || !QDir().mkpath(home) ||
        !writeFile(home + QStringLiteral("/config"), irssiConfig(port, nick, channel)) ||
        // 256 colours and italics, as a modern terminal has them.
        !writeFile(dir_.filePath(QStringLiteral("tmux.conf")),
                   "set -g default-terminal tmux-256color\nset -g history-limit 0\n")) {
        error_ = QStringLiteral("cannot write the configuration");
        return false;
    }
    // Detached, so no terminal is needed. True means that tmux made the session, not that irssi
    // has connected or joined yet.
    running_ = tmux({QStringLiteral("new-session"), QStringLiteral("-d"), QStringLiteral("-x"),
                     QString::number(columns), QStringLiteral("-y"), QString::number(rows),
                     QStringLiteral("irssi --home=%1").arg(home)});
    return running_;
}

QByteArray IrssiSession::capture() {
    QByteArray out;
    tmux({QStringLiteral("capture-pane"), QStringLiteral("-e"), QStringLiteral("-p"),
          QStringLiteral("-N")},
         &out);
    return out;
}

bool IrssiSession::type(const QString& text) {
    // With -l a text such as "Enter" is typed letter by letter; the key itself needs a second call
    // without it.
    return tmux({QStringLiteral("send-keys"), QStringLiteral("-l"), text}) &&
           tmux({QStringLiteral("send-keys"), QStringLiteral("Enter")});
}

void IrssiSession::stop() {
    // Makes a second call, such as the destructor's after an explicit stop(), do nothing.
    if (running_)
        tmux({QStringLiteral("kill-server")});
    running_ = false;
}

} // namespace vextil::testing
