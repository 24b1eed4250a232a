/*
 * Holds the rules for nick and channel names: padding to the fixed width, finding a character that
 * cannot be stored, wording its refusal and stripping the padding again. Widths are counted in
 * bytes, while the search for a bad character works on the typed Unicode text.
 */
#include "files/settings_names.h"

#include "text/cp1252.h"

#include <QList>

namespace vextil::files {

std::optional<std::string> centredName(std::string_view name) {
    if (name.empty() || name.size() > kNameWidth)
        return std::nullopt;
    const std::size_t pad = kNameWidth - name.size();
    // For "abc" the padding is 9, so 4 spaces go in front and 5 behind.
    const std::size_t front = pad / 2;
    std::string centred(front, ' ');
    centred += name;
    centred.append(pad - front, ' ');
    return centred;
}

std::optional<char32_t> unstorableInName(QStringView name) {
    for (const char32_t ch : name.toUcs4()) {
        // The range test must come before the cast: cut to 16 bits, U+10041 would pass as "A".
        const bool inCodePage = ch <= 0xFFFF && text::cp1252::fromUnicode(char16_t(ch)).has_value();
        if (ch == U'"' || ch == U'\r' || ch == U'\n' || !inCodePage)
            return ch;
    }
    return std::nullopt;
}

QString unstorableNameMessage(char32_t ch) {
    if (ch == U'"')
        return QStringLiteral("Nick and channel names cannot hold a double quote (\"): the "
                              "settings file would end the name there.");
    const QString code = QStringLiteral("U+%1").arg(uint(ch), 4, 16, QLatin1Char('0')).toUpper();
    // A line break would split the message, so it appears by its code alone, as U+000D or U+000A.
    const bool shown = ch != U'\r' && ch != U'\n';
    return QStringLiteral("Nick and channel names cannot hold the character %1: the settings "
                          "file cannot keep it.")
        .arg(shown ? QStringLiteral("%1 (%2)").arg(QString::fromUcs4(&ch, 1), code) : code);
}

std::string ircName(std::string_view stored) {
    const std::size_t first = stored.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return std::string(stored.substr(first, stored.find_last_not_of(" \t") - first + 1));
}

} // namespace vextil::files
