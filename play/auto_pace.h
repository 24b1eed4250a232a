#pragma once

#include <QtGlobal>

#include <cstddef>
#include <deque>

namespace vextil::play {

// When the next line may go at the automatic pace. A burst goes at once; after it, at most a
// few lines are out without the server's word that it took them (a copy of the line to the
// sender itself, or a PONG to a PING sent after them), so the play goes as fast as the server
// relays and nothing piles up in its receive queue. A flood notice slows it down for the
// rest of the play. While the server has confirmed nothing at all, no more than a line a
// second (the unconfirmed gap) follows the burst.
class AutoPace {
public:
    static constexpr int kWindow = 4;                   // lines out and not confirmed
    static constexpr std::size_t kWindowBytes = 4096;   // half the smallest usual receive queue
    static constexpr qint64 kUnconfirmedGapMs = 1000;   // while nothing was ever confirmed
    static constexpr qint64 kThrottledGapMs = 1000;     // after the first flood notice
    static constexpr qint64 kMostThrottledGapMs = 8000; // the slowest a flood notice makes it

    // A new connection: nothing out, nothing known yet.
    void restart(qint64 unconfirmedGapMs = kUnconfirmedGapMs);
    // Milliseconds until a line of `bytes` may go: 0 now, -1 not before a confirmation.
    qint64 waitMs(std::size_t bytes, qint64 nowMs) const;
    // A line of `bytes` went out.
    void sent(std::size_t bytes, qint64 nowMs);
    // The server took the oldest line out (its copy came back).
    void echoed();
    // The server took every line out up to the `count`-th of this connection (a PONG).
    void confirmedUpTo(int count);
    // The server said the lines come too fast.
    void throttled();

    int sentCount() const { return sentCount_; }
    int confirmedCount() const { return confirmed_; }
    int unconfirmed() const { return int(outBytes_.size()); }
    bool echoes() const { return echoes_; }
    bool everConfirmed() const { return everConfirmed_; }
    qint64 minGapMs() const { return minGapMs_; }
    int window() const { return window_; }

private:
    std::deque<std::size_t> outBytes_; // the lines out, oldest first
    std::size_t unconfirmedBytes_ = 0;
    int sentCount_ = 0;
    int confirmed_ = 0;
    bool everConfirmed_ = false;
    bool echoes_ = false;
    int window_ = kWindow;
    qint64 minGapMs_ = 0;
    qint64 unconfirmedGapMs_ = kUnconfirmedGapMs;
    qint64 lastSentMs_ = -1;
};

} // namespace vextil::play
