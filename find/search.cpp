#include "find/search.h"

#include <string.h> // memmem

#include <algorithm>
#include <vector>

namespace vextil::find {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Offset (from 0) of the first f in t at or after `from`; f is never empty here.
std::size_t scan(std::string_view t, std::string_view f, std::size_t from) {
    if (from >= t.size())
        return npos;
    const void* hit = memmem(t.data() + from, t.size() - from, f.data(), f.size());
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - t.data()) : npos;
}

} // namespace

std::int64_t findFrom(std::string_view t, std::string_view f, std::int64_t from) {
    if (f.empty() || from > static_cast<std::int64_t>(t.size()))
        return 0;
    const std::size_t hit =
        scan(t, f, static_cast<std::size_t>(std::max<std::int64_t>(from, 1) - 1));
    return hit == npos ? 0 : static_cast<std::int64_t>(hit) + 1;
}

std::int64_t findFirst(std::string_view t, std::string_view f) {
    return findFrom(t, f, 1);
}

std::int64_t findNext(std::string_view t, std::string_view f, std::int64_t selStart) {
    return findFrom(t, f, selStart + 2);
}

std::int64_t findForReplace(std::string_view t, std::string_view f, std::int64_t selStart,
                            text::Encoding encoding) {
    if (encoding == text::Encoding::Cp1252)
        return findFrom(t, f, selStart > 1 ? selStart : selStart + 1);
    const auto s =
        static_cast<std::size_t>(std::clamp<std::int64_t>(selStart, 0, std::int64_t(t.size())));
    // UTF-8 finds only whole characters, so stepping back one character is stepping back to its
    // first byte.
    const std::size_t before = text::previousCharStart(t, s, encoding);
    // Two characters or more in front: the selection starts at the third or later.
    const bool thirdOrLater = s > 0 && before > 0;
    return findFrom(t, f, thirdOrLater ? std::int64_t(before) + 1 : std::int64_t(s) + 1);
}

std::string replaceAt(std::string_view t, std::int64_t p, std::int64_t lf, std::string_view r) {
    const auto at = static_cast<std::size_t>(p - 1);
    const std::size_t end = std::min(t.size(), at + static_cast<std::size_t>(lf));
    std::string out;
    out.reserve(t.size() - (end - at) + r.size());
    out.append(t.substr(0, at)).append(r).append(t.substr(end));
    return out;
}

bool editKeepsLineBreaks(std::string_view t, std::int64_t offset, std::int64_t length,
                         std::string_view r) {
    const auto at = static_cast<std::size_t>(offset);
    const auto end = static_cast<std::size_t>(offset + length);
    // -1 stands for "no byte": the edge of the text.
    auto byteAt = [&](std::size_t i) { return i < t.size() ? static_cast<int>(t[i]) : -1; };
    const int before = at > 0 ? byteAt(at - 1) : -1;
    const int after = byteAt(end);
    const int firstOld = length > 0 ? byteAt(at) : after;
    const int lastOld = length > 0 ? byteAt(end - 1) : before;
    const int firstNew = r.empty() ? after : static_cast<int>(r.front());
    const int lastNew = r.empty() ? before : static_cast<int>(r.back());
    auto pair = [](int a, int b) { return a == '\r' && b == '\n'; };
    return !pair(before, firstOld) && !pair(lastOld, after) && !pair(before, firstNew) &&
           !pair(lastNew, after);
}

namespace {

// Where Replace All puts its output: counted, or written.
struct CountingSink {
    std::int64_t size = 0;
    void put(std::string_view piece) { size += static_cast<std::int64_t>(piece.size()); }
};
struct BuildingSink {
    std::string out;
    void put(std::string_view piece) { out.append(piece); }
};

// Replace All from the first occurrence on, its output going to the sink. The scan stands
// behind a replacement, with q the first byte of t not yet consumed; r itself is pending, not
// yet written, while its tail may still be cut by a new occurrence.
template <typename Sink> class ReplaceAllScan {
public:
    ReplaceAllScan(std::string_view t, std::string_view f, std::string_view r, std::size_t first,
                   Sink& sink)
        : t_(t)
        , f_(f)
        , r_(r)
        , q_(first + f.size())
        , sink_(sink) {
        sink_.put(t.substr(0, first));
    }

    // When r holds f each replacement is passed over: the scan goes on in the original text.
    void passingOver() {
        while (replaceNext(q_)) {
        }
        finish();
    }

    // Otherwise the scan goes on one byte into the replacement, trying the joins behind each.
    void joiningInto(const std::vector<std::size_t>& joins) {
        for (;;) {
            if (joined(joins))
                continue;
            // With an empty r "one byte into the replacement" is one byte into the text behind.
            if (!replaceNext(r_.empty() ? q_ + 1 : q_))
                break;
        }
        finish();
    }

private:
    // Writes the pending r and the text up to the next occurrence at or after `from`, which
    // becomes the pending one; false when there is none.
    bool replaceNext(std::size_t from) {
        sink_.put(r_);
        const std::size_t m = scan(t_, f_, from);
        if (m == npos)
            return false;
        sink_.put(t_.substr(q_, m - q_));
        q_ = m + f_.size();
        return true;
    }

    // An occurrence that starts at join offset k of the pending r and ends in t: the head of r
    // is written and the occurrence's bytes of t consumed, its replacement pending.
    bool joined(const std::vector<std::size_t>& joins) {
        for (const std::size_t k : joins) {
            const std::size_t inR = r_.size() - k;
            const std::size_t inT = f_.size() - inR;
            if (t_.substr(q_, inT) == f_.substr(inR)) {
                sink_.put(r_.substr(0, k));
                q_ += inT;
                return true;
            }
        }
        return false;
    }

    void finish() { sink_.put(t_.substr(q_)); }

    std::string_view t_, f_, r_;
    std::size_t q_;
    Sink& sink_;
};

// r holds no f, so an occurrence that starts inside r must run past its end into t: it starts
// at an offset k of r whose tail r[k..] is a proper start of f, within the last lf - 1 bytes of
// r. Those offsets are found once; behind each replacement only they are tried against the next
// bytes of t, so the whole stays linear in t and the result.
std::vector<std::size_t> joinOffsets(std::string_view f, std::string_view r) {
    const std::size_t lf = f.size();
    const std::size_t lr = r.size();
    std::vector<std::size_t> joins;
    for (std::size_t k = lr > lf ? lr - lf + 1 : 1; k < lr; ++k) {
        if (f.substr(0, lr - k) == r.substr(k))
            joins.push_back(k);
    }
    return joins;
}

} // namespace

ReplaceAll::ReplaceAll(std::string_view t, std::string_view f, std::string_view r)
    : t_(t)
    , f_(f)
    , r_(r) {
    if (!f.empty() && r != f)
        first_ = scan(t, f, 0);
}

template <typename Sink> void ReplaceAll::run(Sink& sink) const {
    ReplaceAllScan<Sink> scanning(t_, f_, r_, first_, sink);
    if (r_.find(f_) != npos)
        scanning.passingOver();
    else
        scanning.joiningInto(joinOffsets(f_, r_));
}

std::int64_t ReplaceAll::resultSize() const {
    if (!changes())
        return static_cast<std::int64_t>(t_.size());
    CountingSink sink;
    run(sink);
    return sink.size;
}

std::string ReplaceAll::build() const {
    if (!changes())
        return std::string(t_);
    BuildingSink sink;
    // A replacement no longer than the search text never makes the text longer; a longer one
    // is counted first, so that the result is allocated once, at its size.
    sink.out.reserve(r_.size() <= f_.size() ? t_.size() : static_cast<std::size_t>(resultSize()));
    run(sink);
    return std::move(sink.out);
}

std::optional<std::string> replaceAll(std::string_view t, std::string_view f, std::string_view r) {
    const ReplaceAll all(t, f, r);
    if (!all.changes())
        return std::nullopt;
    return all.build();
}

} // namespace vextil::find
