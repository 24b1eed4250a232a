/*
 * Keeps a document's bytes as a list of views into shared strings, each stored with the holder
 * that keeps it alive, and joins them only when asked.
 */
#include "textbuf/text_snapshot.h"

namespace vextil::textbuf {

TextSnapshot TextSnapshot::of(std::string bytes) {
    TextSnapshot s;
    auto holder = std::make_shared<const std::string>(std::move(bytes));
    const std::string_view all(*holder);
    // Empty input adds no piece, so pieces() stays empty.
    if (!all.empty())
        s.add(std::move(holder), all);
    return s;
}

void TextSnapshot::add(std::shared_ptr<const std::string> holder, std::string_view piece) {
    holders_.push_back(std::move(holder));
    pieces_.push_back(piece);
    size_ += static_cast<std::int64_t>(piece.size());
}

std::string TextSnapshot::text() const {
    std::string out;
    out.reserve(static_cast<std::size_t>(size_));
    for (std::string_view piece : pieces_)
        out += piece;
    return out;
}

} // namespace vextil::textbuf
