#pragma once

#include <QByteArray>
#include <QProcess>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vextil::testing {

// A tmux server of the test's own (its own socket, no configuration file), for reading back
// what a terminal shows. Every command is bounded; the server is ended with the object.
class PrivateTmux {
public:
    PrivateTmux()
        : program_(QStandardPaths::findExecutable(QStringLiteral("tmux"))) {}
    ~PrivateTmux() {
        if (started_)
            tmux({QStringLiteral("kill-server")});
    }
    PrivateTmux(const PrivateTmux&) = delete;
    PrivateTmux& operator=(const PrivateTmux&) = delete;

    bool found() const { return !program_.isEmpty() && dir_.isValid(); }
    QString why() const { return why_; }

    // Runs `cat file` in a new pane of that size and returns the pane's screen, colours and
    // attributes as SGR escapes (capture-pane -e), one line each, spaces at the ends kept.
    bool catFile(const QString& file, QSize size, QByteArray* screen) {
        const QString socket = socketPath();
        // The pane signals once the file is shown, then waits on its terminal until the end.
        const QString command =
            QStringLiteral("cat '%1'; tmux -S '%2' wait-for -S shown; exec cat").arg(file, socket);
        if (!tmux({QStringLiteral("new-session"), QStringLiteral("-d"), QStringLiteral("-x"),
                   QString::number(size.width()), QStringLiteral("-y"),
                   QString::number(size.height()), command}))
            return false;
        started_ = true;
        return tmux({QStringLiteral("wait-for"), QStringLiteral("shown")}) &&
               tmux({QStringLiteral("capture-pane"), QStringLiteral("-e"), QStringLiteral("-p"),
                     QStringLiteral("-N")},
                    screen);
    }

private:
    QString socketPath() const { return dir_.filePath(QStringLiteral("tmux.socket")); }

    bool tmux(const QStringList& args, QByteArray* out = nullptr) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("TERM"), QStringLiteral("xterm-256color"));
        env.remove(QStringLiteral("TMUX"));
        p.setProcessEnvironment(env);
        p.start(program_, QStringList{QStringLiteral("-u"), QStringLiteral("-S"), socketPath(),
                                      QStringLiteral("-f"), QStringLiteral("/dev/null")} +
                              args);
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished(5000);
            why_ = QStringLiteral("tmux %1 did not finish within 20 s").arg(args.first());
            return false;
        }
        if (out)
            *out = p.readAllStandardOutput();
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            why_ = QStringLiteral("tmux %1 failed: %2")
                       .arg(args.first(), QString::fromLocal8Bit(p.readAllStandardError()));
            return false;
        }
        return true;
    }

    QString program_;
    QTemporaryDir dir_;
    bool started_ = false;
    QString why_;
};

} // namespace vextil::testing
