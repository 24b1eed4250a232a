#include "find/search.h"

#include <string.h> // memmem

#include <algorithm>
#include <vector>

namespace vextil::search {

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

std::int64_t findForReplace(std::string_view t, std::string_view f, std::int64_t selStart) {
    return findFrom(t, f, selStart > 1 ? selStart : selStart + 1);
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

// Where Replace All puts its output: counted or written.
struct CountingSink {
    std::int64_t size = 0;
    void put(std::string_view piece) { size += static_cast<std::int64_t>(piece.size()); }
};
struct BuildingSink {
    std::string out;
    void put(std::string_view piece) { out.append(piece); }
};

// The offsets k of r at which an occurrence of f can start that runs past the end of r into
// the text behind it: those whose tail r[k..] is a proper start of f, within the last lf - 1
// bytes of r (r holds no f, so no occurrence lies inside it).
std::vector<std::size_t> joinOffsets(std::string_view f, std::string_view r) {
    std::vector<std::size_t> joins;
    const std::size_t lf = f.size();
    const std::size_t lr = r.size();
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
    changes_ = !f.empty() && r != f && scan(t, f, 0) != npos;
}

std::int64_t ReplaceAll::resultSize() const {
    if (!changes_)
        return static_cast<std::int64_t>(t_.size());
    CountingSink sink;
    run(sink);
    return sink.size;
}

std::string ReplaceAll::build() const {
    if (!changes_)
        return std::string(t_);
    BuildingSink sink;
    // A shorter replacement never makes the text longer; a longer one is counted first, so
    // that the result is allocated once.
    sink.out.reserve(r_.size() <= f_.size() ? t_.size() : static_cast<std::size_t>(resultSize()));
    run(sink);
    return std::move(sink.out);
}

template <typename Sink> void ReplaceAll::run(Sink& sink) const {
    const std::string_view t = t_, f = f_, r = r_;
    const std::size_t lf = f.size();
    const std::size_t lr = r.size();
    std::size_t m = scan(t, f, 0);
    sink.put(t.substr(0, m));
    // The scan stands behind a replacement, with q the first byte of t not yet consumed; r
    // itself is pending, not yet written, while its tail may still be cut by a new occurrence.
    std::size_t q = m + lf;
    // Writes the pending r and the text up to the next occurrence at or after `from`, which
    // becomes the pending one; false when there is none.
    const auto replaceNext = [&](std::size_t from) {
        sink.put(r);
        m = scan(t, f, from);
        if (m == npos)
            return false;
        sink.put(t.substr(q, m - q));
        q = m + lf;
        return true;
    };
    if (r.find(f) != npos) {
        // Each replacement is passed over: the scan goes on in the original text.
        while (replaceNext(q)) {
        }
        sink.put(t.substr(q));
        return;
    }
    // The scan goes on one byte into the replacement; only the join offsets of r can start an
    // occurrence there, and they are tried against the next bytes of t, which keeps the whole
    // linear in t and the result.
    const std::vector<std::size_t> joins = joinOffsets(f, r);
    for (;;) {
        const auto joined = std::find_if(joins.begin(), joins.end(), [&](std::size_t k) {
            return t.substr(q, lf - (lr - k)) == f.substr(lr - k);
        });
        if (joined != joins.end()) {
            sink.put(r.substr(0, *joined));
            q += lf - (lr - *joined);
            continue;
        }
        // With an empty r "one byte into the replacement" is one byte into the text behind it.
        if (!replaceNext(lr == 0 ? q + 1 : q))
            break;
    }
    sink.put(t.substr(q));
}

std::optional<std::string> replaceAll(std::string_view t, std::string_view f, std::string_view r) {
    const ReplaceAll all(t, f, r);
    if (!all.changes())
        return std::nullopt;
    return all.build();
}

} // namespace vextil::search
