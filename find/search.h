#pragma once

#include "text/document_format.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Searching and replacing in the document's bytes. Positions handed in and out are counted from
// 1 (the first byte of the text is position 1) and 0 means "not found"; a CR LF pair is two
// positions, as the document counts it.
namespace vextil::find {

// The first occurrence of f in t that begins at or after position `from`, compared byte for
// byte; 0 when there is none, when `from` lies beyond the end of t, or when f is empty (an
// empty search text occurs nowhere, so no command can loop on it).
std::int64_t findFrom(std::string_view t, std::string_view f, std::int64_t from);

// Where each command looks, given the editor's selection start s (counted from 0).
// Find: from the start, whatever is selected.
std::int64_t findFirst(std::string_view t, std::string_view f);
// Find Next: from the second byte of the selection (or the second after the caret).
std::int64_t findNext(std::string_view t, std::string_view f, std::int64_t selStart);
// Replace: from one character before the selection when it starts at the third character or
// later, from its first character otherwise (a character is a byte in Windows-1252).
std::int64_t findForReplace(std::string_view t, std::string_view f, std::int64_t selStart,
                            text::Encoding encoding = text::Encoding::Cp1252);

// t with the lf bytes at position p (from 1) replaced by r.
std::string replaceAt(std::string_view t, std::int64_t p, std::int64_t lf, std::string_view r);

// Whether replacing `length` bytes at `offset` (from 0) by r leaves every CR LF pair of t whole
// and forms no new one across the edges of the edit. The editor keeps a CR LF pair as one line
// break, so only such an edit can be made in place; any other needs the whole text set anew.
bool editKeepsLineBreaks(std::string_view t, std::int64_t offset, std::int64_t length,
                         std::string_view r);

// Replace All: every occurrence of f replaced by r, scanning left to right. After a
// replacement the scan goes on right behind it when r contains f (so the inserted text is
// never searched again), and one byte into it otherwise, so that the end of the replacement
// can form a new occurrence with the text that follows, which is replaced as well.
//
// In two steps, so that a result too large to hold is known before any of it is built: the
// size of the result first, then the result. Both take time linear in the length of t plus
// that of the result, for a given f and r; the result is allocated once, at its size.
class ReplaceAll {
public:
    ReplaceAll(std::string_view t, std::string_view f, std::string_view r);

    // False when f is empty, r equals f, or f does not occur: nothing would change.
    bool changes() const { return first_ != std::string_view::npos; }
    // The length of the result, without building it.
    std::int64_t resultSize() const;
    // The result; may throw std::bad_alloc.
    std::string build() const;

private:
    template <typename Sink> void run(Sink& sink) const;

    std::string_view t_, f_, r_;
    std::size_t first_ = std::string_view::npos; // the first occurrence, if any
};

// The result of Replace All in one step; nothing when nothing would change.
std::optional<std::string> replaceAll(std::string_view t, std::string_view f, std::string_view r);

} // namespace vextil::find
