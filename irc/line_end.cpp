/*
 * Decides whether the spaces and tabs that end a line would be missed, and appends a closing code
 * when they would.
 */
#include "irc/line_end.h"

#include "irc/same_look.h"

namespace vextil::irc {

bool endNeedsCode(std::string_view bytes, const Row& row) {
    const std::size_t kept = bytes.find_last_not_of(" \t") + 1; // npos + 1 is 0
    const Cell blank;
    // With bytes 61 16 20, kept is 2, so only the reversed space is compared.
    for (auto c = row.rbegin(); c != row.rend() && c->byteStart >= kept; ++c) {
        if (!sameLook(*c, blank))
            return true;
    }
    return false;
}

std::string withEndCode(std::string_view bytes, Decoding decoding) {
    std::string out(bytes);
    if (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\t') &&
        endNeedsCode(bytes, readLine(bytes, decoding)))
        out += kEndCode;
    return out;
}

} // namespace vextil::irc
