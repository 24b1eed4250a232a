/*
 * Decides whether a line may be painted and where its row starts. The kind of line is settled
 * first, and a command or action is refused at once; then the whole line is searched for a sample
 * variable, and last the bytes after the prefix are checked. The first refusal gives the reason.
 */
#include "paint/line_rules.h"

#include "cells/shown_line.h"

#include <array>
#include <cctype>

namespace vextil::paint {

namespace {

bool startsWithNoCase(std::string_view s, std::string_view word) {
    if (s.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        // Only s is lowered, so word must be given in lower case.
        if (std::tolower(static_cast<unsigned char>(s[i])) != word[i])
            return false;
    }
    return true;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// What follows a '%' or '$' in the variables the player fills in (the editor's Variables menu).
constexpr std::array<std::string_view, 8> kPercentStems = {"az", "nn",      "dir", "mz",
                                                           "me", "picture", "z",   "c"};
constexpr std::array<std::string_view, 6> kDollarStems = {"time", "dir", "me", "nick", "file", "?"};

// Takes the text after the sigil and returns the variable's length without it, 0 if none. A stem
// matches whatever follows it: "%melon" holds "%me".
std::size_t variableLength(std::string_view rest, char sigil) {
    if (sigil == '%') {
        for (std::string_view stem : kPercentStems) {
            // %c stands only before its digit; the other stems also alone.
            if (startsWithNoCase(rest, stem) &&
                (stem != "c" || (rest.size() > 1 && isDigit(rest[1]))))
                return stem.size() + (stem == "c" ? 1 : 0);
        }
        return 0;
    }
    // One character is enough here, so "$12" counts as "$1".
    if (!rest.empty() && (rest[0] == '$' || rest[0] == '+' || isDigit(rest[0])))
        return 1;
    for (std::string_view stem : kDollarStems) {
        if (startsWithNoCase(rest, stem))
            return stem.size();
    }
    return 0;
}

std::string unkeptBytes(std::string_view line) {
    for (char ch : line) {
        const auto b = static_cast<unsigned char>(ch);
        switch (b) {
        case 0x02:
        case 0x03:
        case 0x04:
        case 0x0F:
        case 0x16:
        case 0x1D:
        case 0x1E:
        case 0x1F:
            // Formatting codes must leave the loop here, or the test for bytes below 0x20 would
            // refuse them.
            continue;
        case 0x81:
        case 0x8D:
        case 0x8F:
        case 0x90:
        case 0x9D:
            return "it holds a byte that Windows-1252 leaves undefined";
        default:
            break;
        }
        if (b == 0x7F)
            return "it holds 0x7F squares";
        if (b < 0x20)
            return "it holds control bytes that are not formatting codes";
    }
    return {};
}

} // namespace

std::string sampleVariableIn(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '%' && line[i] != '$')
            continue;
        // For "$nick!" n is 4 and "$nick" is returned; a sigil that ends the line leaves an empty
        // rest, which matches nothing.
        if (const std::size_t n = variableLength(line.substr(i + 1), line[i]))
            return std::string(line.substr(i, n + 1));
    }
    return {};
}

LineRule ruleFor(std::string_view line) {
    LineRule rule;
    const cells::LineKind kind = cells::lineKind(line);
    if (kind == cells::LineKind::Action || kind == cells::LineKind::Command) {
        // Without a space end is npos, and the reason names the whole line.
        const std::size_t end = line.find(' ');
        // Read as the view shows it, for copying and the eyedropper.
        if (kind == cells::LineKind::Action)
            rule.prefixBytes = line.size() > 3 ? 4 : 3;
        rule.paintable = false;
        rule.reason = "it is the IRC command " + std::string(line.substr(0, end));
        return rule;
    }
    if (kind == cells::LineKind::Say) {
        // "/say hi" has 5 prefix bytes and the row "hi"; a bare "/say" has 4 and an empty row, yet
        // its prefix still gets the space that parts it from painted text.
        rule.prefixBytes = line.size() > 4 ? 5 : 4;
        rule.prefix = std::string(line.substr(0, 4)) + ' ';
    }
    const std::string variable = sampleVariableIn(line);
    if (!variable.empty()) {
        rule.paintable = false;
        rule.reason = "it holds the sample variable " + variable;
        return rule;
    }
    // An empty reason is what makes the line paintable.
    rule.reason = unkeptBytes(line.substr(rule.prefixBytes));
    rule.paintable = rule.reason.empty();
    return rule;
}

} // namespace vextil::paint
