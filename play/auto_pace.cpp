/*
 * Decides when the next line may go by tracking lines sent but not yet confirmed. The caller asks
 * waitMs, reports each line through sent, and passes confirmations to echoed or confirmedUpTo,
 * which shorten the same queue.
 */
#include "play/auto_pace.h"

#include <algorithm>
#include <limits>

namespace vextil::play {

void AutoPace::restart(qint64 unconfirmedGapMs) {
    *this = AutoPace();
    unconfirmedGapMs_ = unconfirmedGapMs;
}

qint64 AutoPace::waitMs(std::size_t bytes, qint64 nowMs) const {
    const qint64 sinceLast =
        lastSentMs_ < 0 ? std::numeric_limits<qint64>::max() / 2 : nowMs - lastSentMs_;
    qint64 gap = minGapMs_;
    if (!everConfirmed_) {
        if (sentCount_ < window_)
            return std::max<qint64>(0, gap - sinceLast); // the burst
        gap = std::max(gap, unconfirmedGapMs_);
    } else {
        // With nothing out, even a line longer than kWindowBytes may go; otherwise it would wait
        // for a confirmation that nothing could bring.
        const bool windowFull = int(outBytes_.size()) >= window_ ||
                                (!outBytes_.empty() && unconfirmedBytes_ + bytes > kWindowBytes);
        if (windowFull)
            return -1;
    }
    return std::max<qint64>(0, gap - sinceLast);
}

void AutoPace::sent(std::size_t bytes, qint64 nowMs) {
    outBytes_.push_back(bytes);
    unconfirmedBytes_ += bytes;
    ++sentCount_;
    lastSentMs_ = nowMs;
}

void AutoPace::echoed() {
    echoes_ = true;
    confirmedUpTo(confirmed_ + 1);
}

void AutoPace::confirmedUpTo(int count) {
    // Capped at the lines sent, so the loop below can't pop an empty queue.
    count = std::min(count, sentCount_);
    if (count <= confirmed_)
        return;
    everConfirmed_ = true;
    while (confirmed_ < count) {
        unconfirmedBytes_ -= outBytes_.front();
        outBytes_.pop_front();
        ++confirmed_;
    }
}

void AutoPace::throttled() {
    window_ = 1;
    // Starting from 0, repeated notices give 1000, 2000, 4000, then 8000 ms.
    minGapMs_ = std::clamp<qint64>(minGapMs_ * 2, kThrottledGapMs, kMostThrottledGapMs);
}

} // namespace vextil::play
