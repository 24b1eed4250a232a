#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace vextil::testing {

// irssi in a tmux server of the test's own (private socket, own --home), connected to a server
// on 127.0.0.1 and joined to one channel. Ends only that tmux server and what runs in it.
class IrssiSession {
public:
    IrssiSession() = default;
    ~IrssiSession();
    IrssiSession(const IrssiSession&) = delete;
    IrssiSession& operator=(const IrssiSession&) = delete;

    static bool available();

    // Starts irssi in a terminal of columns x rows cells; false with error() on failure.
    bool start(quint16 port, const QString& nick, const QString& channel, int columns, int rows);
    // The screen as capture-pane -e shows it (SGR escapes, UTF-8), trailing spaces kept.
    QByteArray capture();
    // Types the text and Enter.
    bool type(const QString& text);
    void stop();
    QString error() const { return error_; }

private:
    bool tmux(const QStringList& args, QByteArray* out = nullptr);

    QTemporaryDir dir_;
    bool running_ = false;
    QString error_;
};

} // namespace vextil::testing
