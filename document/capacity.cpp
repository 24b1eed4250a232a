/*
 * Compares byte counts with one limit, kDocumentBytes, for edits, files and saves; admitsFile only
 * measures the final break and leaves the decision to admitsFileSize.
 */
#include "document/capacity.h"

#include <algorithm>

namespace vextil::document::capacity {

bool admitsEdit(std::int64_t before, std::int64_t after) {
    return after <= kDocumentBytes || after <= before;
}

int finalBreakLength(std::string_view bytes) {
    if (bytes.ends_with("\r\n"))
        return 2;
    return bytes.ends_with('\n') ? 1 : 0;
}

bool admitsFileSize(std::int64_t size, int finalBreak) {
    // 8,388,610 bytes pass with a break of 2 but not with 1.
    return size - std::min<std::int64_t>(finalBreak, size) <= kDocumentBytes;
}

bool admitsFile(std::string_view bytes) {
    return admitsFileSize(static_cast<std::int64_t>(bytes.size()), finalBreakLength(bytes));
}

bool admitsSave(std::int64_t documentBytes) {
    return documentBytes <= kDocumentBytes;
}

} // namespace vextil::document::capacity
