#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QtTest>

namespace vextil::testing {

// The account that file modes apply to when the tests run as root, who may read and write
// every file whatever its mode.
inline constexpr int kOtherUser = 65534;

// setpriv's switches that turn a program into that account, with none of root's groups.
inline QStringList otherUserSwitches() {
    return {QStringLiteral("--reuid=%1").arg(kOtherUser),
            QStringLiteral("--regid=%1").arg(kOtherUser), QStringLiteral("--clear-groups")};
}

// Starts `program args` as the other account through setpriv: headless, with `home` as its
// home and without root's runtime folder, which it could not use.
inline void startAsOtherUser(QProcess& process, const QString& program, const QStringList& args,
                             const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("setpriv"), otherUserSwitches() + QStringList{program} + args);
}

// Runs the current test case (function and data row) again in a child process of this test
// program as the other account, and fails unless it ran there and passed. `testClass` is the
// test object's class name as Qt Test prints it. Skips where the account cannot run it.
inline void rerunAsOtherUser(const char* testClass) {
    const QString self = QCoreApplication::applicationFilePath();
    const QString function = QLatin1String(QTest::currentTestFunction());
    const QString tag = QLatin1String(QTest::currentDataTag());
    const QString row = function + QLatin1Char(':') + tag;
    // The other account must be able to reach this program at all.
    QProcess probe;
    probe.start(QStringLiteral("setpriv"),
                otherUserSwitches() +
                    QStringList{QStringLiteral("test"), QStringLiteral("-x"), self});
    if (!probe.waitForFinished() || probe.exitStatus() != QProcess::NormalExit)
        QSKIP("setpriv is not available to run the case as another user");
    if (probe.exitCode() != 0)
        QSKIP(qPrintable(QStringLiteral("user %1 cannot run %2").arg(kOtherUser).arg(self)));

    QProcess child;
    child.setWorkingDirectory(QDir::tempPath());
    child.setProcessChannelMode(QProcess::MergedChannels);
    startAsOtherUser(child, self, {row}, QDir::tempPath());
    QVERIFY(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(output));
    // The case ran and passed there, and was not skipped.
    QVERIFY2(output.contains(QStringLiteral("PASS   : ") + QLatin1String(testClass) +
                             QStringLiteral("::") + function + QLatin1Char('(') + tag +
                             QLatin1Char(')')),
             qPrintable(output));
    QVERIFY2(!output.contains(QStringLiteral("SKIP")), qPrintable(output));
}

} // namespace vextil::testing
