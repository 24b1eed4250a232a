#include "viewer/painter.h"

#include "files/settings_record.h"
#include "text/utf8.h"
#include "viewer/viewer_palette.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <variant>

namespace vextil::viewer {

namespace {

constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr std::int32_t kBlack = 1; // the grid would read 0 as its default colour

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isWrittenNumber(std::string_view s) {
    return (s.size() == 1 || s.size() == 2) && std::all_of(s.begin(), s.end(), isDigit);
}

// A colour during one call: the number as written after the code, or a value carried over.
using SegmentColour = std::variant<std::string, std::int32_t>;

std::int32_t carriedValue(const CarriedColour& c) {
    return c.value_or(0);
}

std::int32_t translate(const SegmentColour& colour) {
    if (const auto* written = std::get_if<std::string>(&colour))
        return paletteColourValue(*written);
    const std::int32_t value = std::get<std::int32_t>(colour);
    // Only Refresh carries 0; it stands for colour number 0.
    return value == 0 ? kWhite : value;
}

struct CodeReading {
    SegmentColour fore;
    SegmentColour back;
    int consumed = 0;
};

// The numbers after the code: a foreground and, in the three pair shapes "DD,D?", "D,D??" and
// "D,D?", a background; what is missing comes from the carried colours.
CodeReading readCode(std::string_view a, const ViewerState& state) {
    // The shapes are told by the number of characters; digits and commas are single bytes.
    const std::size_t n = text::charCount(a, state.encoding);
    const bool commaSecond = (n == 4 || n == 5) && isDigit(a[0]) && a[1] == ',' && isDigit(a[2]);
    const bool commaThird =
        n == 5 && isDigit(a[0]) && isDigit(a[1]) && a[2] == ',' && isDigit(a[3]);
    std::string_view fore;
    std::string_view back;
    if (commaSecond) {
        fore = a.substr(0, 1);
        back = a.substr(2, isDigit(a[3]) ? 2 : 1);
    } else if (commaThird) {
        fore = a.substr(0, 2);
        back = a.substr(3, isDigit(a[4]) ? 2 : 1);
    } else {
        // A single: two digits, or else the first character whatever it is.
        const bool twoDigits = a.size() >= 2 && isDigit(a[0]) && isDigit(a[1]);
        fore = a.substr(0, twoDigits ? 2 : 1);
    }
    CodeReading r;
    const bool pair = commaSecond || commaThird;
    r.consumed = static_cast<int>(fore.size()) + (pair ? 1 + static_cast<int>(back.size()) : 0);
    r.fore = isWrittenNumber(fore) ? SegmentColour(std::in_place_type<std::string>, fore)
                                   : SegmentColour(carriedValue(state.CellFore));
    r.back = pair ? SegmentColour(std::in_place_type<std::string>, back)
                  : SegmentColour(carriedValue(state.CellBack));
    return r;
}

// The segment text: from behind the code's digits to the next code or the end of the line.
std::string cutSegment(std::string_view line, int s, int nextCodePos) {
    const auto start = static_cast<std::size_t>(std::max(s, 0));
    if (start >= line.size())
        return {};
    if (nextCodePos == 0)
        return std::string(line.substr(start));
    const int count = nextCodePos - s - 1;
    if (count <= 0)
        return {};
    return std::string(line.substr(start, static_cast<std::size_t>(count)));
}

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::size_t findAnyCase(const std::string& text, std::string_view token) {
    if (text.size() < token.size())
        return std::string::npos;
    for (std::size_t i = 0; i + token.size() <= text.size(); ++i) {
        bool match = true;
        for (std::size_t k = 0; k < token.size() && match; ++k)
            match = lowerAscii(text[i + k]) == token[k];
        if (match)
            return i;
    }
    return std::string::npos;
}

void replaceAt(std::string& text, std::size_t pos, std::string_view value) {
    if (pos != std::string::npos)
        text.replace(pos, 3, value);
}

// The sample variables, each token's first occurrence in the text the earlier replacements
// left. "%c" or "%z" turns the whole text into one letter of the other chatter's nick between
// spaces, the letter's number standing fourth in the text; throws where that cannot be read.
void substituteVariables(std::string& t, const files::SettingsRecord& settings) {
    replaceAt(t, t.find("%cz"), settings.channel);
    const bool charOfNick = t.find("%c") != std::string::npos || t.find("%z") != std::string::npos;
    replaceAt(t, findAnyCase(t, "%az"), settings.azNick);
    replaceAt(t, findAnyCase(t, "%nn"), "<vextily>");
    // When both forms of the own nick occur, the one further left is replaced.
    replaceAt(t, std::min(findAnyCase(t, "%mz"), findAnyCase(t, "%me")), settings.myNick);
    if (!charOfNick)
        return;
    if (t.size() < 4 || !isDigit(t[3]) || t[3] == '0')
        throw std::invalid_argument("no character number after the nick variable");
    const auto k = static_cast<std::size_t>(t[3] - '0');
    const std::size_t first = settings.azNick.find_first_not_of(' ');
    const std::string_view nick = first == std::string::npos
                                      ? std::string_view()
                                      : std::string_view(settings.azNick).substr(first);
    t = " ";
    if (k <= nick.size())
        t += nick[k - 1];
    t += ' ';
}

// The painter's message, once in a view.
void warnOnce(ViewerState& state, ViewerHost& host) {
    if (!state.painterWarned) {
        state.painterWarned = true;
        host.message(kPainterMessage);
    }
}

} // namespace

void PaintShapes(ViewerState& state, ViewerHost& host, std::string_view afterCode, int codePos,
                 int nextCodePos, int lineNo) {
    // A new line, or a bare code before a space and four more characters, starts from black on
    // white.
    if (lineNo != state.LastLine ||
        (text::charCount(afterCode, state.encoding) == 5 && afterCode[0] == ' ')) {
        state.CellBack = kWhite;
        state.CellFore = kBlack;
    }

    const CodeReading code = readCode(afterCode, state);
    std::int32_t fore = translate(code.fore);
    std::int32_t back = translate(code.back);

    const bool lineInView = lineNo >= 1 && lineNo <= kViewRows && state.ViewLines[lineNo];
    const std::string_view line = lineInView ? std::string_view(*state.ViewLines[lineNo]) : "";
    std::string t = cutSegment(line, codePos + code.consumed, nextCodePos);

    // A code without text only passes its colours on.
    if (t.empty()) {
        state.CellBack = back;
        state.CellFore = fore;
        state.LastLine = static_cast<std::uint8_t>(lineNo);
        return;
    }

    try {
        substituteVariables(t, host.settings());
        if (host.dragChecked()) {
            fore = kWhite;
            back = kBlack;
        }
        // Nothing fits behind the last column, which is known without the cost of failing
        // on the first cell: a line may hold a great many codes.
        if (!t.empty() && state.CellCol >= kViewColumns) {
            warnOnce(state, host);
            return;
        }
        for (std::size_t i = 0; i < t.size();) {
            // One cell per character: a UTF-8 character keeps all its bytes in its cell.
            const int n = state.encoding == text::Encoding::Utf8 ? text::utf8::charLength(t, i) : 1;
            const std::size_t len = n == 0 ? 1 : static_cast<std::size_t>(n);
            state.FG.setRow(lineNo - 1);
            state.FG.setCol(state.CellCol); // fails past the last column
            state.FG.setCellAlignment(CellGrid::AlignCenterCenter);
            state.FG.setCellBackColor(back);
            state.FG.setCellForeColor(fore);
            state.FG.setText(t.substr(i, len));
            i += len;
            ++state.CellCol;
            state.CellBack = back;
            state.CellFore = fore;
        }
        state.LastLine = static_cast<std::uint8_t>(lineNo);
    } catch (const std::exception&) {
        warnOnce(state, host);
    }
}

} // namespace vextil::viewer
