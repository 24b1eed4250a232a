// vextil32 play: the play window's connection, checks and pacing, without a window.
#include "cli/arguments.h"
#include "cli/command_line.h"
#include "cli/document_input.h"
#include "cli/output.h"
#include "cli/terminal.h"
#include "cli/tls_trust.h"
#include "play/play_session.h"

#include <QCoreApplication>
#include <QSslSocket>
#include <QTimer>

#include <variant>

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
    addTlsTrustOptions(parser);
    parser.addOption(
        {QStringLiteral("nick"), QStringLiteral("The nick to play as."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("channel"), QStringLiteral("The channel to play into."),
                      QStringLiteral("C")});
    // runPlay passes the delay on only when isSet reports the option, so leaving it out gives the
    // automatic pace and not a fixed 1000 ms.
    parser.addOption({QStringLiteral("delay"),
                      QStringLiteral("Milliseconds between lines; without it, the automatic "
                                     "pace: as fast as the server relays."),
                      QStringLiteral("MS"), QStringLiteral("1000")});
}

// The server password: VEXTIL_PASSWORD, else asked on the terminal (empty for none). Never an
// argument, which every user of the machine could read in the process list.
std::string password() {
    // A variable that is set but empty counts as an answer: the password is empty and nothing is
    // asked.
    if (qEnvironmentVariableIsSet("VEXTIL_PASSWORD"))
        return qEnvironmentVariable("VEXTIL_PASSWORD").toStdString();
    std::optional<std::string> typed;
    if (::isatty(STDIN_FILENO))
        typed = askHidden(QStringLiteral("Server password (Return for none): "));
    // Nothing was typed either because standard input is no terminal or because askHidden could
    // not open one. Return alone gives an empty string, which is still a value, so this message
    // stays away then.
    if (!typed)
        complain(QStringLiteral("VEXTIL_PASSWORD is not set and there is no terminal to ask "
                                "on: playing without a server password"));
    return typed.value_or(std::string());
}

// Only the Done kind gives kDone. An ending with the Unusable error shares kUsage with bad
// arguments, and every other ending gives kFindings.
int exitFor(const play::PlayOutcome& outcome) {
    if (outcome.kind == play::EndKind::Done)
        return kDone;
    return outcome.error == play::PlayError::Unusable ? kUsage : kFindings;
}

// Waits, a few seconds at most, until the session's connection has said QUIT and closed.
void awaitClose(play::PlaySession& session) {
    // The sockets are found as QObject children of the session, at any depth. With none there is
    // nothing to wait for, and the loop below would only run out its timer.
    const QList<QSslSocket*> sockets = session.findChildren<QSslSocket*>();
    if (sockets.isEmpty())
        return;
    QEventLoop loop;
    // Caps the wait at three seconds, so that a server that never closes its side cannot keep the
    // program from ending.
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    int open = int(sockets.size());
    // The loop is the context object of these connections, so they go away with it. A socket
    // destroyed after the timeout, for instance together with the session, no longer reaches the
    // local counter.
    for (QSslSocket* s : sockets)
        QObject::connect(s, &QObject::destroyed, &loop, [&] {
            // With two sockets the counter goes from 2 to 1 to 0, and only the second destruction
            // ends the wait.
            if (--open == 0)
                loop.quit();
        });
    loop.exec();
}

// What to tell at the end: there is no window to trust a certificate from.
QString toldAtEnd(const play::PlayOutcome& outcome) {
    // Nor a Resume button to offer.
    play::PlayOutcome shown = outcome;
    shown.canResume = false;
    QString told = play::describe(shown);
    if (outcome.error != play::PlayError::Untrusted)
        return told;
    const QString advice = untrustedAdvice(outcome.presented);
    // The replacement finds the sentence by its exact text, so it has to match the wording of
    // play::describe. When no certificate was presented the advice is empty, and the sentence goes
    // together with its leading line break.
    told.replace(QStringLiteral("\nYou can trust this certificate for this session only."),
                 advice.isEmpty() ? QString() : QLatin1Char('\n') + advice);
    return told;
}

// A delay of nothing plays at the automatic pace, as the play window does by default.
int play(const play::PlayTarget& target, const play::CertificatePins& pins,
         std::vector<play::DocumentLine> lines, std::optional<int> delayMs) {
    play::PlaySession session;
    session.pinCertificates(pins);
    // Declared after the session, so it is destroyed first and cannot call into a session that is
    // gone. stop() runs from the event loop and not inside the signal handler, where very little
    // may be called.
    InterruptWatch interrupts;
    QObject::connect(&interrupts, &InterruptWatch::interrupted, &session, [&session] {
        complain(QStringLiteral("stopping (Ctrl+C)"));
        session.stop();
    });
    QObject::connect(&session, &play::PlaySession::progress, [](int sent, int total) {
        complain(QStringLiteral("%1 of %2 lines sent").arg(sent).arg(total));
    });
    play::PlayOutcome outcome;
    // Tells whether finished has come already. Calling quit() on a loop that is not running yet
    // has no effect, so without this flag a play that ends inside session.play would leave exec()
    // waiting for a signal that has passed.
    bool ended = false;
    QEventLoop loop;
    QObject::connect(&session, &play::PlaySession::finished, &loop,
                     [&](const play::PlayOutcome& o) {
                         outcome = o;
                         ended = true;
                         loop.quit();
                     });
    play::PlayOptions options;
    // A given delay of 0 still means a fixed pace; only a missing value leaves the options at
    // their defaults.
    if (delayMs) {
        options.pace = play::Pace::Fixed;
        options.delayMs = *delayMs;
    }
    // The handlers are connected above this call because the session can report its end before the
    // call returns.
    session.play(target, std::move(lines), options);
    // A play refused before connecting has ended already.
    if (!ended)
        loop.exec();
    // The outcome is known here, but the connection may still be closing. Returning at once would
    // destroy the session and its sockets with it.
    awaitClose(session);
    complain(toldAtEnd(outcome));
    return exitFor(outcome);
}

// Where to play and as whom, from the options; or the exit status after telling what was
// wrong. The password is asked later, once everything else is known to be right.
std::variant<play::PlayTarget, int> targetFrom(const QCommandLineParser& parser,
                                               const QStringList& arguments) {
    for (const char* needed : {"server", "nick", "channel"})
        if (!parser.isSet(QLatin1String(needed)))
            return usageError(arguments,
                              QStringLiteral("--%1 is needed").arg(QLatin1String(needed)));
    play::PlayTarget target;
    target.host = parser.value(QStringLiteral("server"));
    target.tls = parser.isSet(QStringLiteral("tls"));
    // The default follows --tls, and --port replaces it in either case: --tls alone gives 6697,
    // --tls with --port 7000 gives 7000.
    target.port = target.tls ? 6697 : 6667;
    if (parser.isSet(QStringLiteral("port"))) {
        const std::optional<int> port =
            numberOption(parser, QStringLiteral("port"), 1, 65535, arguments);
        if (!port)
            return kUsage;
        // The range asked for above, 1 to 65535, fits quint16, so the conversion loses nothing.
        target.port = quint16(*port);
    }
    target.nick = parser.value(QStringLiteral("nick")).toStdString();
    target.channel = parser.value(QStringLiteral("channel")).toStdString();
    return target;
}

} // namespace

// Goes through the options, the file count, the delay, the pins and the document in that order,
// and returns the exit status of the first that fails. The password comes last, so nobody is asked
// for one when the play cannot start.
int runPlay(const QStringList& arguments) {
    QCommandLineParser parser;
    prepareParser(parser,
                  QStringLiteral("Plays the lines into a channel as the play window does: the "
                                 "same checks before anything is sent, then one line at a time "
                                 "at the chosen pace, progress on standard error. The server "
                                 "password comes from VEXTIL_PASSWORD or is asked on the "
                                 "terminal. Ctrl+C stops after the line being sent and says "
                                 "QUIT. A server's certificate is trusted when an authority "
                                 "of the system vouches for it, or when --tls-cert or "
                                 "--tls-fingerprint pins it."),
                  QStringLiteral("FILE"));
    addPlayOptions(parser);
    // A value here is the exit status of a run that is over already; no value means that the
    // command goes on.
    if (const std::optional<int> done = parseArguments(parser, arguments))
        return *done;
    std::variant<play::PlayTarget, int> target = targetFrom(parser, arguments);
    if (const int* failed = std::get_if<int>(&target))
        return *failed;
    if (parser.positionalArguments().size() != 1)
        return usageError(arguments, QStringLiteral("play takes one FILE"));
    // The upper bound of 3600000 ms is one hour. The number is read whether or not the option was
    // given, and fixedPace below decides if it is used.
    const std::optional<int> delay =
        numberOption(parser, QStringLiteral("delay"), 0, 3600000, arguments);
    if (!delay)
        return kUsage;
    const std::variant<play::CertificatePins, int> pins = tlsPins(parser, arguments);
    if (const int* failed = std::get_if<int>(&pins))
        return *failed;
    const std::optional<InputDocument> doc = readInput(parser.positionalArguments().first());
    if (!doc)
        return kFileError;
    // The int alternative has returned above, so the variant holds a PlayTarget here. The
    // reference lets the password be filled in where the target lies.
    auto& where = std::get<play::PlayTarget>(target);
    where.password = password();
    const bool fixedPace = parser.isSet(QStringLiteral("delay"));
    return play(where, std::get<play::CertificatePins>(pins),
                play::documentLines(doc->bytes, doc->format.lineBreak),
                fixedPace ? delay : std::nullopt);
}

} // namespace vextil::cli
