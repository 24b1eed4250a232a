#pragma once

#include <cstdint>
#include <string_view>

// How much text the editor takes. One rule for every way bytes come in, built so that whatever
// the program saves it can open again: a save appends CR LF, so a file may be larger than the
// document by exactly that pair.
namespace vextil::document::capacity {

// What an edit past the capacity is refused with.
inline constexpr const char* kTooLargeMessage =
    "Vextil-Edit holds at most 8 MB of text (8,388,608 bytes): nothing was changed.";
// What a save of a document past the capacity is refused with.
inline constexpr const char* kSaveTooLargeMessage =
    "Vextil-Edit could not open this text again: shorten it to 8 MB (8,388,608 bytes) before "
    "saving.";

// The most bytes a document reaches by editing: typing, pasting, insertions, Replace All,
// Modify File.
inline constexpr std::int64_t kDocumentBytes = std::int64_t{8} * 1024 * 1024;

// Whether a document of `before` bytes may become one of `after` bytes. Up to the capacity
// anything goes; past it only what does not make the document longer, so that a document
// opened past the capacity can still be cut down.
bool admitsEdit(std::int64_t before, std::int64_t after);

// The length of the line break the bytes end in: 2 for CR LF, 1 for a lone LF, else 0. A save
// appends one of them, as the document's line break is.
int finalBreakLength(std::string_view bytes);
// Whether a file of these bytes opens (or is recovered) as the document: when what stands
// before its final line break, the one a save appends, fits the capacity. Every file of up to
// kDocumentBytes opens, and so does everything a save of an admitted document wrote, with
// either line break.
bool admitsFile(std::string_view bytes);
// The same from the size and the length of the final line break alone, before the file is read.
bool admitsFileSize(std::int64_t size, int finalBreak);
// The largest file that can open at all (a full document saved with CR LF).
inline constexpr std::int64_t kFileBytes = kDocumentBytes + 2;
// The largest a document can be: opened from a file of kFileBytes, its final CR LF included.
// A recovery copy of a document may be as large, and is recovered whole.
inline constexpr std::int64_t kLargestDocument = kFileBytes;

// Whether a save of a document of that size writes a file that opens again. Only a document
// opened past the capacity (from a file of kDocumentBytes + 1 or + 2 bytes) is too large.
bool admitsSave(std::int64_t documentBytes);

} // namespace vextil::document::capacity
