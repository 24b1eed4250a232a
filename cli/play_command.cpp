// vextil32 play: the play window's connection, checks and pacing, without a window.
#include "cli/arguments.h"
#include "cli/command_line.h"
#include "cli/document_input.h"
#include "cli/output.h"
#include "cli/terminal.h"
#include "play/play_session.h"

#include <QCoreApplication>
#include <QSslSocket>
#include <QTimer>

#include <unistd.h>

namespace vextil::cli {

namespace {

void addPlayOptions(QCommandLineParser& parser) {
    parser.addOption({QStringLiteral("server"), QStringLiteral("The IRC server's host name."),
                      QStringLiteral("H")});
    parser.addOption({QStringLiteral("port"),
                      QStringLiteral("The server's port (default 6697 with --tls, else 6667)."),
                      QStringLiteral("P")});
    parser.addOption({QStringLiteral("tls"), QStringLiteral("Connect over TLS.")});
    parser.addOption(
        {QStringLiteral("nick"), QStringLiteral("The nick to play as."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("channel"), QStringLiteral("The channel to play into."),
                      QStringLiteral("C")});
    parser.addOption({QStringLiteral("delay"),
                      QStringLiteral("Milliseconds between lines; without it, the automatic "
                                     "pace: as fast as the server relays."),
                      QStringLiteral("MS"), QStringLiteral("1000")});
}

// The server password: VEXTIL_PASSWORD, else asked on the terminal (empty for none). Never an
// argument, which every user of the machine could read in the process list.
std::string password() {
    if (qEnvironmentVariableIsSet("VEXTIL_PASSWORD"))
        return qEnvironmentVariable("VEXTIL_PASSWORD").toStdString();
    if (!::isatty(STDIN_FILENO))
        return {};
    return askHidden(QStringLiteral("Server password (Return for none): ")).value_or(std::string());
}

int exitFor(const play::PlayOutcome& outcome) {
    if (outcome.kind == play::EndKind::Done)
        return kDone;
    return outcome.error == play::PlayError::Unusable ? kUsage : kFindings;
}

// Waits, a few seconds at most, until the session's connection has said QUIT and closed.
void awaitClose(play::PlaySession& session) {
    const QList<QSslSocket*> sockets = session.findChildren<QSslSocket*>();
    if (sockets.isEmpty())
        return;
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    int open = int(sockets.size());
    for (QSslSocket* s : sockets)
        QObject::connect(s, &QObject::destroyed, &loop, [&] {
            if (--open == 0)
                loop.quit();
        });
    loop.exec();
}

// A delay of nothing plays at the automatic pace, as the play window does by default.
int play(const play::PlayTarget& target, std::vector<play::DocumentLine> lines,
         std::optional<int> delayMs) {
    play::PlaySession session;
    InterruptWatch interrupts;
    QObject::connect(&interrupts, &InterruptWatch::interrupted, &session, [&session] {
        complain(QStringLiteral("stopping (Ctrl+C)"));
        session.stop();
    });
    QObject::connect(&session, &play::PlaySession::progress, [](int sent, int total) {
        complain(QStringLiteral("%1 of %2 lines sent").arg(sent).arg(total));
    });
    play::PlayOutcome outcome;
    bool ended = false;
    QEventLoop loop;
    QObject::connect(&session, &play::PlaySession::finished, &loop,
                     [&](const play::PlayOutcome& o) {
                         outcome = o;
                         ended = true;
                         loop.quit();
                     });
    play::PlayOptions options;
    if (delayMs) {
        options.pace = play::Pace::Fixed;
        options.delayMs = *delayMs;
    }
    session.play(target, std::move(lines), options);
    // A play refused before connecting has ended already.
    if (!ended)
        loop.exec();
    awaitClose(session);
    QString told = play::describe(outcome);
    // There is no window to trust a certificate from.
    told.remove(QStringLiteral("\nYou can trust this certificate for this session only."));
    complain(told);
    return exitFor(outcome);
}

} // namespace

int runPlay(const QStringList& arguments) {
    QCommandLineParser parser;
    prepareParser(parser,
                  QStringLiteral("Plays the lines into a channel as the play window does: the "
                                 "same checks before anything is sent, then one line at a time "
                                 "at the chosen pace, progress on standard error. The server "
                                 "password comes from VEXTIL_PASSWORD or is asked on the "
                                 "terminal. Ctrl+C stops after the line being sent and says "
                                 "QUIT."),
                  QStringLiteral("FILE"));
    addPlayOptions(parser);
    if (const std::optional<int> done = parseArguments(parser, arguments))
        return *done;
    for (const char* needed : {"server", "nick", "channel"})
        if (!parser.isSet(QLatin1String(needed)))
            return usageError(arguments,
                              QStringLiteral("--%1 is needed").arg(QLatin1String(needed)));
    if (parser.positionalArguments().size() != 1)
        return usageError(arguments, QStringLiteral("play takes one FILE"));
    play::PlayTarget target;
    target.host = parser.value(QStringLiteral("server"));
    target.tls = parser.isSet(QStringLiteral("tls"));
    target.port = target.tls ? 6697 : 6667;
    if (parser.isSet(QStringLiteral("port"))) {
        const std::optional<int> port =
            numberOption(parser, QStringLiteral("port"), 1, 65535, arguments);
        if (!port)
            return kUsage;
        target.port = quint16(*port);
    }
    const std::optional<int> delay =
        numberOption(parser, QStringLiteral("delay"), 0, 3600000, arguments);
    if (!delay)
        return kUsage;
    target.nick = parser.value(QStringLiteral("nick")).toStdString();
    target.channel = parser.value(QStringLiteral("channel")).toStdString();
    const std::optional<InputDocument> doc = readInput(parser.positionalArguments().first());
    if (!doc)
        return kFileError;
    target.password = password();
    const bool fixedPace = parser.isSet(QStringLiteral("delay"));
    return play(target, play::documentLines(doc->bytes, doc->format.lineBreak),
                fixedPace ? delay : std::nullopt);
}

} // namespace vextil::cli
