#include "cli/terminal.h"

#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iterator>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace vextil::cli {

namespace {

int signalPipe[2] = {-1, -1};

void onSigint(int) {
    const char byte = 1;
    // Only async-signal-safe calls here: the event loop does the rest.
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
    std::signal(SIGINT, SIG_DFL);
}

// The terminal as it was before a question with the echo off, put back when a signal ends the
// program meanwhile (Ctrl+C at the prompt); the signal then does what it would have done.
int askingTty = -1;
termios askingBefore{};
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP};
struct sigaction earlierActions[std::size(kEndingSignals)];

void restoreAndEnd(int signal) {
    ::tcsetattr(askingTty, TCSAFLUSH, &askingBefore);
    [[maybe_unused]] const ssize_t n = ::write(askingTty, "\n", 1);
    std::signal(signal, SIG_DFL);
    // Blocked while this handler runs, it ends the program as soon as the handler returns.
    std::raise(signal);
}

void hideEcho(int tty, const termios& before) {
    askingTty = tty;
    askingBefore = before;
    struct sigaction action {};
    action.sa_handler = restoreAndEnd;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
        ::sigaction(kEndingSignals[i], &action, &earlierActions[i]);
    termios hidden = before;
    hidden.c_lflag &= ~tcflag_t(ECHO);
    hidden.c_lflag |= ECHONL;
    ::tcsetattr(tty, TCSAFLUSH, &hidden);
}

void showEcho() {
    ::tcsetattr(askingTty, TCSAFLUSH, &askingBefore);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
        ::sigaction(kEndingSignals[i], &earlierActions[i], nullptr);
    askingTty = -1;
}

} // namespace

std::optional<std::string> askHidden(const QString& prompt) {
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0)
        return std::nullopt;
    termios before{};
    const bool terminal = ::tcgetattr(tty, &before) == 0;
    if (terminal)
        hideEcho(tty, before);
    // Only once the echo is off: what is typed after seeing the prompt stays hidden.
    const std::string shown = prompt.toStdString();
    [[maybe_unused]] ssize_t n = ::write(tty, shown.data(), shown.size());
    std::string answer;
    char c = 0;
    while (::read(tty, &c, 1) == 1 && c != '\n')
        answer += c;
    if (terminal)
        showEcho();
    ::close(tty);
    if (!answer.empty() && answer.back() == '\r')
        answer.pop_back();
    return answer;
}

InterruptWatch::InterruptWatch(QObject* parent)
    : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &byte, 1);
        emit interrupted();
    });
    std::signal(SIGINT, onSigint);
}

InterruptWatch::~InterruptWatch() {
    std::signal(SIGINT, SIG_DFL);
    delete notifier_;
    for (int& fd : signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

} // namespace vextil::cli
