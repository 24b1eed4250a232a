#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>

namespace vextil::testing {

// What a run of the built program gave.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The environment the program runs in: no display at all, and the given settings folder.
inline QProcessEnvironment headlessEnvironment(const QString& configHome) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "VEXTIL_PASSWORD"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    return env;
}

// Runs the built program with the arguments and standard input, waiting at most a minute.
inline CliRun runCli(const QStringList& arguments, const QString& configHome,
                     const QByteArray& input = {}) {
    QProcess p;
    p.setProcessEnvironment(headlessEnvironment(configHome));
    p.start(QStringLiteral(VEXTIL_BINARY), arguments);
    CliRun run;
    if (!p.waitForStarted(10000))
        return run;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        run.err = "<did not end within a minute>";
        return run;
    }
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return run;
}

} // namespace vextil::testing
