/*
 * Runs every line through the two-digit rewrite, collects those whose bytes differ and replaces
 * them in one call. The buffer stays untouched during the loop, so line numbers and run-on codes
 * all describe the same document.
 */
#include "art/two_digit_command.h"

#include "document/run_on_tracker.h"
#include "editor/editor_buffer.h"
#include "irc/line_check.h"

#include <string>
#include <utility>
#include <vector>

namespace vextil::art {

int writeTwoDigitColourNumbers(editor::EditorBuffer& buffer) {
    std::vector<std::pair<int, std::string>> changed;
    const int count = buffer.lineCount();
    for (int line = 0; line < count; ++line) {
        const std::string bytes = buffer.lineBytes(line);
        const irc::RunOnCodes runOns = buffer.document().runOns().codesOf(line);
        std::string rewritten = irc::rewriteTwoDigit(bytes, &runOns);
        if (rewritten != bytes)
            changed.emplace_back(line, std::move(rewritten));
    }
    // With nothing to change the buffer is not called at all.
    if (!changed.empty())
        buffer.replaceLines(changed);
    return static_cast<int>(changed.size());
}

} // namespace vextil::art
