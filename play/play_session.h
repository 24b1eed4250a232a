#pragma once

#include "play/auto_pace.h"
#include "play/certificate_pins.h"
#include "play/document_lines.h"
#include "play/irc_message.h"
#include "play/outgoing_lines.h"
#include "play/play_outcome.h"
#include "play/server_lines.h"
#include "play/server_prefixes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslError>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

class QSslSocket;

namespace vextil::play {

// Where to play and as whom. The password lives here, in memory, and nowhere else.
struct PlayTarget {
    QString host;
    quint16 port = 6697;
    bool tls = true;
    std::string nick;
    std::string channel;
    std::string password; // empty: no PASS

    // The same connection can serve both (the password only matters when connecting).
    bool sameConnection(const PlayTarget& other) const {
        return host == other.host && port == other.port && tls == other.tls && nick == other.nick &&
               channel == other.channel;
    }
};

// How lines follow each other: as fast as the server takes them (AutoPace), or one per
// delay.
enum class Pace { Automatic, Fixed };

struct PlayOptions {
    Pace pace = Pace::Automatic;
    int delayMs = 1000; // for Pace::Fixed
    // At the automatic pace, between the lines after the burst while the server has confirmed
    // none.
    qint64 unconfirmedGapMs = AutoPace::kUnconfirmedGapMs;
    bool stayConnected = false; // after the play, instead of QUIT
    QString quitMessage = QStringLiteral("Vextil32");
    int timeoutMs = 30000; // for each of connect, register, join and the end check
};

// One IRC connection that plays lines into a channel: connect (TLS or not), PASS, NICK, USER,
// the welcome, JOIN and its echo, then one PRIVMSG per line at the chosen pace from a timer.
// Nothing blocks. Every end of a play is one finished() with how many lines arrived.
class PlaySession : public QObject {
    Q_OBJECT
public:
    enum class State { Disconnected, Connecting, Registering, Joining, Ready, Playing, Paused };
    Q_ENUM(State)

    explicit PlaySession(QObject* parent = nullptr);
    ~PlaySession() override;

    // Checks the lines, then plays them. Lines that cannot be played end it at once with
    // EndKind::Refused before connecting when they can be told without the server, else right
    // after the join; nothing is sent then. An open connection to the same target is reused.
    void play(const PlayTarget& target, std::vector<DocumentLine> lines,
              const PlayOptions& options = {});
    void pause();
    void resume();
    // Ends the play after the lines sent so far; they can be resumed.
    void stop();
    // After an end that can be resumed: sends the rest, to `target` (the same as before, or
    // with a corrected password, say), connecting again if needed.
    void resumeRest(const PlayTarget& target);
    // Accepts exactly these certificate errors for the rest of this session's life.
    void trustForThisSession(const QList<QSslError>& errors);
    // Trusts a server that presents one of these certificates, as far as the pins answer.
    void pinCertificates(const CertificatePins& pins) { pins_ = pins; }
    // Says QUIT (when connected) and closes.
    void quit();

    State state() const { return state_; }
    int sentCount() const { return next_; }
    // Lines the server said it took, at the automatic pace; the rest of those sent may be lost
    // with the connection.
    int confirmedCount() const {
        return pacedFrom_ < 0 ? next_
                              : pacedFrom_ + std::max(0, autoPace_.confirmedCount() - pacedAfter_);
    }
    int total() const { return int(source_.size()); }
    bool canResume() const { return canResume_; }
    std::string currentNick() const { return nick_; }
    const PlayTarget& target() const { return target_; }

signals:
    void stateChanged(vextil::play::PlaySession::State state);
    // `sent` lines of `total` have gone out.
    void progress(int sent, int total);
    // What the server said and what was sent to it, with the password masked.
    void logLine(const QString& text);
    // After a join: the user and host the server shows in front of the player's messages.
    void prefixShown(const vextil::play::KnownPrefix& prefix);
    void finished(const vextil::play::PlayOutcome& outcome);

private:
    void goTo(const PlayTarget& target);
    void connectToServer();
    void dropSocket();
    void setState(State state);
    void armWatchdog();
    void send(const std::string& line);
    void writeLine(const std::string& line);
    void logSent(const std::string& line);

    void onConnected();
    void onReadyRead();
    void readServerLines();
    bool onServerLine(std::string_view bytes);
    void endConnection(PlayError error);
    void onSocketError();
    void onDisconnected();
    void onSslErrors(const QList<QSslError>& errors);
    void onWatchdog();
    void handle(const IrcMessage& m);
    void handleNumeric(const IrcMessage& m, int code);
    void onNickInUse();
    void onJoined(const IrcMessage& m);
    void onKicked(const IrcMessage& m);
    void startPlaying();
    void sendNext();
    void sendNextFixed();
    void sendNextPaced();
    void sendLine();
    void onPaceConfirmed();
    void takeConfirmations();
    void onPacePong(std::string_view token);
    bool isEcho(const IrcMessage& m) const;
    void onNotice(const IrcMessage& m);
    void onServerVersion(std::string_view version);
    void startCheck();
    void onLineRefused(const QString& said);
    void onChecked();

    void finish(EndKind kind, PlayError error = PlayError::None, const QString& detail = {});
    void afterEnd();

    QPointer<QSslSocket> socket_;
    ServerLines incoming_;
    // The server stopped reading: what waits to go out reached its bound, and nothing more
    // was written.
    bool stalled_ = false;
    QTimer pace_;
    AutoPace autoPace_;
    // The server confirmed lines in what is being read; taken once all of it is handled.
    bool confirmationsDue_ = false;
    // The first line the automatic pace sent in this run (a play or a resume); -1: none yet.
    // Before it the connection had sent pacedAfter_ lines, of an earlier play, say.
    int pacedFrom_ = -1;
    int pacedAfter_ = 0;
    // Confirm each line with a PING instead of the line's copy to the sender (see
    // onServerVersion).
    bool pingEachLine_ = false;
    QTimer watchdog_;
    State state_ = State::Disconnected;
    PlayTarget target_;
    PlayOptions options_;
    std::string nick_;
    std::string user_;
    std::string host_;
    int nickRetries_ = 0;
    std::vector<OutgoingLine> lines_;
    std::vector<DocumentLine> source_;
    int next_ = 0;
    bool active_ = false;      // between play() or resumeRest() and finished()
    bool playPending_ = false; // play once joined
    // A PING is out after the last line or after a refused one; its PONG comes after the
    // server's answers to every line before it, so the refusals counted by then are exact.
    bool checking_ = false;
    int checks_ = 0; // numbers the checks, so a late answer to an old one is not taken
    int refusedLines_ = 0;
    QString refusal_;
    bool canResume_ = false;
    QString serverError_;
    std::vector<LineProblem> refused_;
    QList<QSslError> trusted_;
    QList<QSslError> lastSslErrors_;
    QSslCertificate lastPresented_;
    CertificatePins pins_;
};

} // namespace vextil::play
