/*
 * Sets up an InspIRCd for tests: it finds the program, writes a configuration for a freshly picked
 * local port into the server's folder, supplies the command line and reads the server's output to
 * tell whether it is up. prepare() has to succeed before the program is started, since arguments()
 * names the configuration file it writes. Starting and ending the process is left to
 * ServerProcess.
 */
#include "inspircd_server.h"

#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

namespace vextil::testing {

namespace {

// Looks on the PATH first and then in /usr/sbin, which the PATH of an ordinary user often lacks.
// Empty when neither has it, which available() reports as false.
QString findProgram() {
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("inspircd"));
    return onPath.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("inspircd"),
                                                             {QStringLiteral("/usr/sbin")})
                            : onPath;
}

} // namespace

InspircdServer::InspircdServer(InspircdOptions options)
    : ServerProcess(QStringLiteral("output.txt"))
    , options_(std::move(options)) {}

bool InspircdServer::available() {
    return !findProgram().isEmpty();
}

QString InspircdServer::program() const {
    return findProgram();
}

// With --nofork the server stays in the process that was started, so ending that process ends the
// server.
QStringList InspircdServer::arguments() const {
    QStringList args{QStringLiteral("--config"), folder().filePath(QStringLiteral("inspircd.conf")),
                     QStringLiteral("--nofork"), QStringLiteral("--nopid")};
    // It refuses root unless told; test machines often run as root.
    if (::geteuid() == 0)
        args << QStringLiteral("--runasroot");
    return args;
}

// The port comes first because writeConfig puts it into the bind tag. Another program may still
// take it before the server binds; readiness() reports that as PortTaken.
bool InspircdServer::prepare() {
    port_ = pickFreePort();
    if (port_ == 0)
        return fail(QStringLiteral("no free port on 127.0.0.1"));
    return writeConfig();
}

bool InspircdServer::writeConfig() {
    const QString dir = folder().path();
    QString text;
    text += QStringLiteral("<server name=\"%1\" description=\"Vextil32 test server\" "
                           "network=\"Testnet\">\n<admin name=\"test\" nick=\"test\" "
                           "email=\"test@localhost\">\n")
                .arg(options_.serverName);
    text +=
        QStringLiteral("<bind address=\"127.0.0.1\" port=\"%1\" type=\"clients\">\n").arg(port_);
    // No host name lookups: they would wait on a resolver the test does not have.
    text += QStringLiteral("<connect allow=\"*\" timeout=\"60\" threshold=\"%1\" pingfreq=\"120\" "
                           "hardsendq=\"262144\" softsendq=\"8192\" recvq=\"%2\" localmax=\"1000\" "
                           "globalmax=\"1000\" resolvehostnames=\"no\" fakelag=\"%3\"%4>\n")
                .arg(options_.threshold)
                .arg(options_.recvq)
                .arg(options_.fakeLag ? QStringLiteral("yes") : QStringLiteral("no"))
                .arg(options_.password.isEmpty()
                         ? QString()
                         : QStringLiteral(" password=\"%1\"").arg(options_.password));
    // A single arg() call fills every %1 in the text, so the configuration, data, log and motd
    // paths all lie in the same folder.
    text +=
        QStringLiteral("<path configdir=\"%1\" datadir=\"%1\" logdir=\"%1\" "
                       "moduledir=\"/usr/lib/inspircd/modules\">\n<files motd=\"%1/motd\">\n"
                       "<log method=\"file\" type=\"* -USERINPUT -USEROUTPUT\" "
                       "level=\"default\" target=\"%1/inspircd.log\">\n"
                       "<options prefixquit=\"Quit: \">\n<channels users=\"20\" opers=\"60\">\n")
            .arg(dir);
    for (const QString& module : options_.modules)
        text += QStringLiteral("<module name=\"%1\">\n").arg(module);
    // Both files are closed when the function returns, so their contents are flushed before the
    // server reads them.
    QFile motd(folder().filePath(QStringLiteral("motd")));
    QFile file(folder().filePath(QStringLiteral("inspircd.conf")));
    if (!motd.open(QIODevice::WriteOnly) || motd.write("test server\n") < 0 ||
        !file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return fail(QStringLiteral("cannot write the configuration in ") + dir);
    return true;
}

// InspIRCd says when it runs, and before that which listeners failed to bind.
ServerProcess::Said InspircdServer::readiness(const QByteArray& said) const {
    // Bind failures are looked for first, so they win even if the output also says that the server
    // is running. Only "in use" counts as a taken port; other bind errors are final failures.
    if (said.contains("failed to bind"))
        return said.contains("in use") ? Said::PortTaken : Said::Failed;
    return said.contains("is now running") ? Said::Ready : Said::Nothing;
}

} // namespace vextil::testing
