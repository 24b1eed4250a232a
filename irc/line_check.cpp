#include "irc/line_check.h"

#include "irc/line_end.h"
#include "irc/message_limit.h"
#include "irc/read_line.h"
#include "irc/same_look.h"

#include "text/cp1252.h"

#include <QString>

#include <algorithm>

namespace vextil::irc {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A colour number at p: its digit count, and whether it is a one-digit number that ran on
// into a text digit (two digits, no leading zero, 16 to 99).
struct Number {
    std::size_t digits = 0;
    bool runOn = false;
};

Number numberAt(std::string_view s, std::size_t p) {
    Number n;
    while (n.digits < 2 && p + n.digits < s.size() && isDigit(s[p + n.digits]))
        ++n.digits;
    if (n.digits == 2) {
        const int value = (s[p] - '0') * 10 + (s[p + 1] - '0');
        n.runOn = s[p] != '0' && value >= 16 && value <= 98; // 99: the default, as meant
    }
    return n;
}

// One 03 code at p: where its numbers stand and what is wrong with them.
struct ColourCode {
    std::size_t fgAt = 0;
    Number fg;
    std::size_t bgAt = 0;
    Number bg;
    bool bareBeforeComma = false;
    std::size_t end = 0;
    bool ambiguous() const { return fg.runOn || bg.runOn || bareBeforeComma; }
};

ColourCode colourCodeAt(std::string_view s, std::size_t p) {
    ColourCode c;
    c.fgAt = p + 1;
    c.fg = numberAt(s, c.fgAt);
    std::size_t q = c.fgAt + c.fg.digits;
    const bool commaDigit = q + 1 < s.size() && s[q] == ',' && isDigit(s[q + 1]);
    if (c.fg.digits == 0) {
        c.bareBeforeComma = commaDigit;
    } else if (commaDigit) {
        c.bgAt = q + 1;
        c.bg = numberAt(s, c.bgAt);
        q = c.bgAt + c.bg.digits;
    }
    c.end = q;
    return c;
}

// The code as the editor's list of run-on codes has it: only a listed code's two-digit number
// ran on, whatever its value.
ColourCode withRunOns(ColourCode c, std::size_t at, const RunOnCodes* runOns) {
    if (!runOns)
        return c;
    const bool listed = std::find(runOns->begin(), runOns->end(), at) != runOns->end();
    c.fg.runOn = listed && c.fg.digits == 2;
    c.bg.runOn = listed && c.bg.digits == 2 && !c.fg.runOn;
    return c;
}

template <typename Visit> void forEachColourCode(std::string_view s, Visit&& visit) {
    for (std::size_t p = 0; p < s.size(); ++p) {
        if (s[p] == '\x03') {
            const ColourCode c = colourCodeAt(s, p);
            visit(p, c);
            p = c.end - 1;
        }
    }
}

void appendNumber(std::string& out, std::string_view s, std::size_t at, const Number& n) {
    if (n.runOn) {
        out += '0';
        out += s[at];
        out += s[at + 1]; // now text
    } else {
        out.append(s.substr(at, n.digits));
    }
}

std::string utf8(const QString& s) {
    return s.toStdString();
}

Finding tooLong(int lineNumber, std::size_t bytes, int limit) {
    return {Finding::Kind::TooLong, lineNumber, 0,
            "line " + std::to_string(lineNumber) + ": " + std::to_string(bytes) + " bytes, " +
                std::to_string(limit < 0 ? 0 : limit) + " fit"};
}

Finding ambiguous(int lineNumber, std::string_view line, std::size_t at, const ColourCode& c) {
    std::string text = "line " + std::to_string(lineNumber) + ": ";
    if (c.bareBeforeComma) {
        text += "a colour reset before \"" + std::string(line.substr(c.end, 2)) +
                "\" reads as a background in some clients";
    } else {
        const bool fg = c.fg.runOn;
        const std::size_t n = fg ? c.fgAt : c.bgAt;
        text += std::string("colour code reads ") + (fg ? "" : "background ") +
                std::string(line.substr(n, 2)) + ", not " + line[n] + " before the text \"" +
                line[n + 1] + "\"";
    }
    return {Finding::Kind::AmbiguousColour, lineNumber, at, text};
}

// Windows-1252 characters that are valid UTF-8 together: the first such sequence as an example.
Finding readsAsUtf8(int lineNumber, std::string_view line) {
    std::size_t p = 0;
    while (p < line.size() && static_cast<unsigned char>(line[p]) < 0x80)
        ++p;
    std::size_t q = p + 1;
    while (q < line.size() && (static_cast<unsigned char>(line[q]) & 0xC0) == 0x80)
        ++q;
    const std::string_view seq = line.substr(p, q - p);
    return {Finding::Kind::ReadsAsUtf8, lineNumber, p,
            "line " + std::to_string(lineNumber) + ": reads as UTF-8 in clients: " +
                utf8(text::cp1252::decode(seq)) + " shows as " + std::string(seq)};
}

Finding trailingSpaces(int lineNumber, std::size_t cells) {
    return {Finding::Kind::TrailingSpaces, lineNumber, 0,
            "line " + std::to_string(lineNumber) + ": " + std::to_string(cells) +
                (cells == 1 ? " shown space" : " shown spaces") +
                " at the end are dropped by servers that trim messages (ngircd) unless a code "
                "follows them (playback adds one, rewrite writes it)"};
}

bool hasHighByte(std::string_view s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

} // namespace

std::vector<std::size_t> ambiguousColourCodes(std::string_view line) {
    std::vector<std::size_t> at;
    forEachColourCode(line, [&](std::size_t p, const ColourCode& c) {
        if (c.ambiguous())
            at.push_back(p);
    });
    return at;
}

std::vector<std::size_t> runOnCodesAt(std::string_view line, std::size_t boundary) {
    std::vector<std::size_t> at;
    forEachColourCode(line, [&](std::size_t p, const ColourCode& c) {
        const bool fg = c.fg.digits == 2 && c.fgAt + 1 == boundary;
        const bool bg = c.bg.digits == 2 && c.bgAt + 1 == boundary;
        if (fg || bg)
            at.push_back(p);
    });
    return at;
}

std::string rewriteTwoDigit(std::string_view line, const RunOnCodes* runOns) {
    std::string out;
    out.reserve(line.size() + 8);
    std::size_t done = 0;
    forEachColourCode(line, [&](std::size_t p, const ColourCode& code) {
        const ColourCode c = withRunOns(code, p, runOns);
        if (!c.ambiguous())
            return;
        out.append(line.substr(done, p + 1 - done));
        appendNumber(out, line, c.fgAt, c.fg);
        if (c.bg.digits > 0) {
            out += ',';
            appendNumber(out, line, c.bgAt, c.bg);
        }
        if (c.bareBeforeComma)
            out += "\x02\x02";
        done = c.end;
    });
    out.append(line.substr(done));
    return out;
}

std::size_t droppedTrailingCells(std::string_view line, Decoding decoding) {
    std::optional<std::string> sent = sentText(line);
    if (!sent)
        return 0;
    // The message without the code playback adds for its end.
    if (sent->ends_with(kEndCode) && !line.ends_with(kEndCode))
        sent->pop_back();
    const std::string_view text = *sent;
    const std::size_t kept = text.find_last_not_of(" \t") + 1; // npos + 1 is 0
    if (kept == text.size())
        return 0;
    const Row whole = readLine(text, decoding);
    const std::size_t keptCells = readLine(text.substr(0, kept), decoding).size();
    const Cell blank;
    std::size_t lastShown = keptCells;
    for (std::size_t i = keptCells; i < whole.size(); ++i)
        if (!sameLook(whole[i], blank))
            lastShown = i + 1;
    return lastShown - keptCells;
}

std::vector<Finding> checkLine(std::string_view line, int lineNumber, int limit,
                               const LineCheckContext& context, const RunOnCodes* runOns) {
    std::vector<Finding> found;
    const std::optional<std::string> sent = sentText(line);
    if (sent && static_cast<long long>(sent->size()) > limit)
        found.push_back(tooLong(lineNumber, sent->size(), limit));
    forEachColourCode(line, [&](std::size_t p, const ColourCode& code) {
        const ColourCode c = withRunOns(code, p, runOns);
        if (c.ambiguous())
            found.push_back(ambiguous(lineNumber, line, p, c));
    });
    if (context.cp1252Document && hasHighByte(line) && isValidUtf8(line))
        found.push_back(readsAsUtf8(lineNumber, line));
    const std::size_t dropped =
        droppedTrailingCells(line, context.cp1252Document ? Decoding::Auto : Decoding::Utf8);
    if (dropped > 0)
        found.push_back(trailingSpaces(lineNumber, dropped));
    return found;
}

} // namespace vextil::irc
