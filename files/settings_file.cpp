#include "files/settings_file.h"

#include "files/careful_write.h"
#include "files/regular_file_read.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <system_error>

namespace vextil::files {

namespace {

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Reads the comma-separated fields of sequential file input: a field ends at a comma or a line
// end (CR, LF or CR LF, after which reading goes on with the next line); a field that opens with
// a double quote holds what lies up to the closing quote or the line end, and whatever follows
// the closing quote up to the field's end is dropped. Blanks around an unquoted field are not
// part of it.
class FieldReader {
public:
    explicit FieldReader(std::string_view bytes)
        : s_(bytes) {}

    std::optional<std::string_view> next() {
        while (pos_ < s_.size() && isBlank(s_[pos_]))
            ++pos_;
        if (pos_ >= s_.size())
            return std::nullopt; // the file ended before this field
        std::string_view value;
        if (s_[pos_] == '"') {
            const std::size_t begin = ++pos_;
            while (pos_ < s_.size() && s_[pos_] != '"' && !isLineEnd(s_[pos_]))
                ++pos_;
            value = s_.substr(begin, pos_ - begin);
            while (pos_ < s_.size() && s_[pos_] != ',' && !isLineEnd(s_[pos_]))
                ++pos_;
        } else {
            const std::size_t begin = pos_;
            while (pos_ < s_.size() && s_[pos_] != ',' && !isLineEnd(s_[pos_]))
                ++pos_;
            value = s_.substr(begin, pos_ - begin);
            while (!value.empty() && isBlank(value.back()))
                value.remove_suffix(1);
        }
        skipDelimiter();
        return value;
    }

private:
    void skipDelimiter() {
        if (pos_ >= s_.size())
            return;
        if (s_[pos_] == '\r' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '\n')
            ++pos_;
        ++pos_;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

// Numbers must be numbers: letters or an empty field make the file damaged.
template <typename T> std::optional<T> parseNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A flag is set only when it is exactly 1; anything else reads as 0.
float flag(float value) {
    return value == 1.0f ? 1.0f : 0.0f;
}

std::string shortest(float value) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Far more than any record holds; a longer file without a line break is damaged, and is never
// read whole.
constexpr qint64 kReadCap = 64 * 1024;

} // namespace

QString settingsFilePath() {
    // A relative XDG_CONFIG_HOME is invalid by the XDG rules and ignored.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/vextil.ini");
}

std::string formatSettings(const SettingsRecord& r) {
    std::string line = std::to_string(r.backColor);
    for (const std::string* text : {&r.myNick, &r.azNick, &r.channel}) {
        line += ",\"";
        line += *text; // unescaped: a quote inside does not survive the next load
        line += '"';
    }
    line += ',' + shortest(r.topMost) + ',' + shortest(r.showGrid) + "\r\n";
    return line;
}

std::optional<SettingsRecord> parseSettings(std::string_view bytes) {
    FieldReader in(bytes);
    std::optional<std::string_view> f[6];
    for (auto& field : f) {
        field = in.next();
        if (!field)
            return std::nullopt;
    }
    const auto colour = parseNumber<std::int32_t>(*f[0]);
    // The editor window takes only colour values whose red, green and blue are each 0 to 255.
    if (!colour || *colour < 0 || *colour > 0xFFFFFF)
        return std::nullopt;
    const auto topMost = parseNumber<float>(*f[4]);
    const auto showGrid = parseNumber<float>(*f[5]);
    if (!topMost || !showGrid)
        return std::nullopt;

    SettingsRecord r;
    r.backColor = *colour;
    r.myNick = std::string(*f[1]);
    r.azNick = std::string(*f[2]);
    r.channel = std::string(*f[3]);
    r.topMost = flag(*topMost);
    r.showGrid = flag(*showGrid);
    return r;
}

std::optional<SettingsRecord> readSettingsFile(const QString& path) {
    const std::optional<FileHead> head = readRegularFileHead(path, kReadCap);
    if (!head)
        return std::nullopt;
    std::string_view bytes(head->bytes);
    if (!head->whole) {
        // Only whole lines count, so that no field is cut at the cap.
        const auto lastEnd = bytes.find_last_of("\r\n");
        if (lastEnd == std::string_view::npos)
            return std::nullopt;
        bytes = bytes.substr(0, lastEnd);
    }
    return parseSettings(bytes);
}

bool writeSettingsFile(const QString& path, const SettingsRecord& record, Durability durability) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return writeFileCarefully(path, formatSettings(record), nullptr, durability);
}

QString fileBesideSettings(const QString& settingsPath, const QString& name) {
    return QFileInfo(settingsPath).absoluteDir().filePath(name);
}

} // namespace vextil::files
